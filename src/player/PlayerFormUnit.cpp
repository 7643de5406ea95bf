#include "PlayerFormUnit.h"

TfrmPlayer *frmPlayer = nullptr;

TfrmPlayer::TfrmPlayer(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmPlayer"));
    setWindowTitle(QStringLiteral("Player"));
}

bool TfrmPlayer::CanAutoPutVobSubFileName() const
{
    return false;
}

void TfrmPlayer::PutVobSubFileName(bool /*ShowMsg*/) {}

void TfrmPlayer::SetPlayTimerEnabled(bool /*Enabled*/) {}

void PauseVideo() {}

void UnloadFilm() {}
