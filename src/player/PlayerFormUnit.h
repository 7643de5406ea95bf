#pragma once
// The player window, embedded in the main window's Player tab. An empty window until its own work lands:
// the calls that other windows make into it answer as a player without a film does.
#include <QMainWindow>

class TfrmPlayer : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmPlayer(QWidget *Parent = nullptr);

    // Whether a list's file is to be handed to the in-graph subtitle renderer after a load or save
    // (never without a film).
    bool CanAutoPutVobSubFileName() const;
    // Hands the chosen list's file to the in-graph subtitle renderer.
    void PutVobSubFileName(bool ShowMsg);
    // Switches the play timer on or off.
    void SetPlayTimerEnabled(bool Enabled);
    // The enqueue flag: opened films are added to the playlist instead of replacing it.
    bool Enqueue() const { return FEnqueue; }

private:
    bool FEnqueue = false;
};

extern TfrmPlayer *frmPlayer;

// Playback control (nothing to do while no film is loaded).
void PauseVideo();
void UnloadFilm();
