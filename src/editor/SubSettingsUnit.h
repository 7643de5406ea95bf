#pragma once
// Subtitle properties: the headers of both lists and the default header.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>
#include <QString>

class TMemIniFile;
struct TSubtitleInfo;

class TfrmSubSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSubSettings(QWidget *Parent = nullptr);
};

extern TfrmSubSettings *frmSubSettings;

// A subtitle header in one INI section (the configuration keeps DefaultSubtitleInfo in
// "DefaultSubInfo"): texts as strings (the two multi-line texts as one value with their line breaks
// escaped), Collisions (0 .. 1), PlayResX, PlayResY and PlayResBpp as integers, TimerSpeed and TimerShift
// as floats. WordWrap is not stored; reading makes it 0. Missing keys give the defaults (PlayRes 384 x
// 288 x 32, speed 100).
void ReadSubtitleInfo(TMemIniFile *Ini, const QString &Section, TSubtitleInfo &Info);
void WriteSubtitleInfo(const TSubtitleInfo &Info, TMemIniFile *Ini, const QString &Section);
