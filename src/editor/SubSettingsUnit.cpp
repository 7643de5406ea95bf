#include "SubSettingsUnit.h"

#include <algorithm>

#include "MemIniFile.h"
#include "SubtitleGeneralUnit.h"
#include "VokTools.h"

TfrmSubSettings *frmSubSettings = nullptr;

TfrmSubSettings::TfrmSubSettings(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSubSettings"));
    setWindowTitle(QStringLiteral("Credits & properties"));
}

namespace {

struct TextField {
    const char *Key;
    QString TSubtitleInfo::*Field;
    bool MultiLine;
};

const TextField textFields[] = {
    {"Title", &TSubtitleInfo::Title, false},
    {"Author", &TSubtitleInfo::Author, false},
    {"TranslatedBy", &TSubtitleInfo::TranslatedBy, false},
    {"EditedBy", &TSubtitleInfo::EditedBy, false},
    {"TimedBy", &TSubtitleInfo::TimedBy, false},
    {"CheckedBy", &TSubtitleInfo::CheckedBy, false},
    {"SynchPoint", &TSubtitleInfo::SynchPoint, true},
    {"UpdateAuthor", &TSubtitleInfo::UpdateAuthor, false},
    {"UpdateDetails", &TSubtitleInfo::UpdateDetails, true},
};

} // namespace

void ReadSubtitleInfo(TMemIniFile *Ini, const QString &Section, TSubtitleInfo &Info)
{
    if (!Ini)
        return;
    for (const TextField &f : textFields) {
        const QString value = Ini->ReadString(Section, QLatin1String(f.Key), QString());
        Info.*f.Field = f.MultiLine ? IniValueToStringsText(value) : value;
    }
    Info.Collisions = std::clamp(Ini->ReadInteger(Section, QStringLiteral("Collisions"), 0), 0, 1);
    Info.PlayResX = Ini->ReadInteger(Section, QStringLiteral("PlayResX"), 384);
    Info.PlayResY = Ini->ReadInteger(Section, QStringLiteral("PlayResY"), 288);
    Info.PlayResBpp = Ini->ReadInteger(Section, QStringLiteral("PlayResBpp"), 32);
    Info.TimerSpeed = Ini->ReadFloat(Section, QStringLiteral("TimerSpeed"), 100.0L);
    Info.TimerShift = Ini->ReadFloat(Section, QStringLiteral("TimerShift"), 0.0L);
    Info.WordWrap = 0;
}

void WriteSubtitleInfo(const TSubtitleInfo &Info, TMemIniFile *Ini, const QString &Section)
{
    if (!Ini)
        return;
    // A line break written as it stands would end the value and start a line of its own in the file.
    for (const TextField &f : textFields)
        Ini->WriteString(Section, QLatin1String(f.Key), f.MultiLine ? StringsTextToIniValue(Info.*f.Field) : Info.*f.Field);
    Ini->WriteInteger(Section, QStringLiteral("Collisions"), Info.Collisions);
    Ini->WriteInteger(Section, QStringLiteral("PlayResX"), Info.PlayResX);
    Ini->WriteInteger(Section, QStringLiteral("PlayResY"), Info.PlayResY);
    Ini->WriteInteger(Section, QStringLiteral("PlayResBpp"), Info.PlayResBpp);
    Ini->WriteFloat(Section, QStringLiteral("TimerSpeed"), Info.TimerSpeed);
    Ini->WriteFloat(Section, QStringLiteral("TimerShift"), Info.TimerShift);
}
