/*
 * Builds and runs a modal dialog for subtitle headers, and compares headers and moves them to and
 * from an INI section. Showing the dialog loads three working copies, and one set of controls
 * displays the copy of the active tab. A tab change first reads the controls into the copy being
 * left and then fills them from the next one, so FActiveTab must name the displayed copy until
 * that save is done. OK saves the active tab the same way and then writes the copies back. The
 * FShown fields remember what was displayed, so that untouched values are not replaced by their
 * rounded or reformatted form.
 */
#include "SubSettingsUnit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "JclWideStringTranslation.h"
#include "MemIniFile.h"
#include "ProgramTexts.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"
#include "VokTools.h"
#include "VokValEdit.h"

TfrmSubSettings *frmSubSettings = nullptr;

namespace {

// Returns the widget with its own type, so that creating, naming and assigning it fit into one
// expression.
template <typename T>
T *named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

// Creates a numeric edit with the caller's limits, for example 0 to 64 for the color depth. Parent
// owns the edit, but the caller still has to put it into a layout. Settings that a single edit
// needs, such as the decimals of the speed, are made by the caller afterwards.
TVokValEdit *valueEdit(QWidget *Parent, const char *Name, const char *Header, const char *Unit, TValidateType Kind,
                       Extended Min, Extended Max)
{
    auto *e = named(new TVokValEdit(Parent), Name);
    e->SetHeader(QString::fromLatin1(Header));
    e->SetValType(Kind);
    e->SetValMinValue(Min);
    e->SetValMaxValue(Max);
    e->SetButtonShow(false);
    e->SetUnitValue(QString::fromLatin1(Unit));
    e->setMinimumHeight(40);
    return e;
}

} // namespace

TfrmSubSettings::TfrmSubSettings(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSubSettings"));
    setWindowTitle(QStringLiteral("Credits & properties"));
    setProperty("HelpContext", 4200);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    // The three tabs share one set of controls below them.
    tabcontrolMain = named(new QTabWidget(this), "tabcontrolMain");
    tabcontrolMain->setDocumentMode(true);
    for (const auto &[name, text] : {std::pair{"tabFirst", "First subtitles"}, std::pair{"tabSecond", "Second subtitles"},
                                     std::pair{"tabDefault", "Default"}}) {
        auto *page = named(new QWidget(tabcontrolMain), name);
        // The pages hold nothing and get no height, so the tab widget works as a bare row of tabs
        // above the shared controls.
        page->setMaximumHeight(0);
        tabcontrolMain->addTab(page, QString::fromLatin1(text));
    }
    tabcontrolMain->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Connected only after the tabs are added: the first addTab makes its page current and emits
    // currentChanged, and the handler would then use edit controls that are still null at this
    // point.
    connect(tabcontrolMain, &QTabWidget::currentChanged, this, [this](int Tab) { tabcontrolMainActiveTabChange(Tab); });
    outer->addWidget(tabcontrolMain);

    auto *columns = new QHBoxLayout;
    // Credits
    auto *credits = named(new QGroupBox(QStringLiteral("Credits"), this), "grpCredits");
    auto *form = new QFormLayout(credits);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Creates one captioned edit row. Edit is a reference to the member pointer, so the call also
    // sets the field that ShowSubtitleInfo and SaveSubtitleInfo use later.
    auto line = [credits, form](QLineEdit *&Edit, const char *Name, const char *CaptName, const char *Caption) {
        Edit = named(new QLineEdit(credits), Name);
        Edit->setMinimumWidth(220);
        form->addRow(named(new QLabel(QString::fromLatin1(Caption), credits), CaptName), Edit);
    };
    line(edTitle, "edTitle", "captTitle", "Movie name");
    line(edAuthor, "edAuthor", "captAuthor", "Author / Group");
    line(edTranslatedBy, "edTranslatedBy", "captTranslatedBy", "Translated by:");
    line(edEditedBy, "edEditedBy", "captEditedBy", "Edited by:");
    line(edTimedBy, "edTimedBy", "captTimedBy", "Timed by:");
    line(edCheckedBy, "edCheckedBy", "captCheckedBy", "Checked by:");
    memoSynchPoint = named(new QPlainTextEdit(credits), "memoSynchPoint");
    // The Tab key moves on to the next control instead of typing a tab character into the text.
    memoSynchPoint->setTabChangesFocus(true);
    memoSynchPoint->setMaximumHeight(60);
    // A form row with a single widget spans both columns, so the caption stands above the memo and
    // the memo gets the full width.
    form->addRow(named(new QLabel(QStringLiteral("Synch point description"), credits), "captSynchPoint"));
    form->addRow(memoSynchPoint);
    auto *updates = named(new QGroupBox(QStringLiteral("Credits - Updates"), this), "grpUpdates");
    auto *updatesForm = new QFormLayout(updates);
    updatesForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    edUpdateAuthor = named(new QLineEdit(updates), "edUpdateAuthor");
    updatesForm->addRow(named(new QLabel(QStringLiteral("Author / Group"), updates), "captUpdateAuthor"), edUpdateAuthor);
    memoUpdateDetails = named(new QPlainTextEdit(updates), "memoUpdateDetails");
    memoUpdateDetails->setTabChangesFocus(true);
    memoUpdateDetails->setMaximumHeight(60);
    updatesForm->addRow(named(new QLabel(QStringLiteral("Update description"), updates), "captUpdateDetails"));
    updatesForm->addRow(memoUpdateDetails);
    auto *left = new QVBoxLayout;
    left->addWidget(credits);
    left->addWidget(updates);
    left->addStretch(1);
    columns->addLayout(left, 3);

    // Properties
    auto *right = new QVBoxLayout;
    auto *collisions = named(new QGroupBox(QStringLiteral("Collisions"), this), "grpCollisions");
    auto *collisionRow = new QHBoxLayout(collisions);
    // Radio buttons with the same parent exclude each other. The collision and word wrap buttons
    // therefore sit in group boxes of their own; with a common parent, choosing a wrap style would
    // clear the collision choice.
    rbgcNormal = named(new QRadioButton(QStringLiteral("Normal"), collisions), "rbgcNormal");
    rbgcReverse = named(new QRadioButton(QStringLiteral("Reverse"), collisions), "rbgcReverse");
    collisionRow->addWidget(rbgcNormal);
    collisionRow->addWidget(rbgcReverse);
    right->addWidget(collisions);

    auto *playRes = named(new QGroupBox(QStringLiteral("Play resolution"), this), "grpPlayRes");
    auto *playResRow = new QHBoxLayout(playRes);
    // The limits 99999 and 64 lie well inside the 32-bit fields to which SaveSubtitleInfo casts
    // the 64-bit values of these edits.
    edPlayResX = valueEdit(playRes, "edPlayResX", "X", "Px", etInt64, 0, 99999);
    edPlayResY = valueEdit(playRes, "edPlayResY", "Y", "Px", etInt64, 0, 99999);
    edPlayResBpp = valueEdit(playRes, "edPlayResBpp", "Color depth", "Bpp", etInt64, 0, 64);
    for (TVokValEdit *e : {edPlayResX, edPlayResY, edPlayResBpp})
        playResRow->addWidget(e);
    right->addWidget(playRes);

    auto *timer = named(new QGroupBox(QStringLiteral("Timer"), this), "grpTimer");
    auto *timerRow = new QHBoxLayout(timer);
    edTimerRes = valueEdit(timer, "edTimerRes", "Speed", "%", etExtended, 0, 100000);
    // With four decimals a stored speed of 99.123456 cannot be shown in full, so the text of this
    // edit alone is not enough to restore the stored number.
    edTimerRes->SetValDecimalPlaces(4);
    // The offset follows the program's time mode; a click on its unit switches it.
    edOffset = valueEdit(timer, "edOffset", "Offset", "", etInt64, -1e12L, 1e12L);
    edOffset->SetUnitValue(UNIT_Frame);
    edOffset->SetUnitCursor(Qt::PointingHandCursor);
    connect(edOffset, &TVokValEdit::unitClicked, this, [this] { edOffsetUnitClick(); });
    timerRow->addWidget(edTimerRes);
    timerRow->addWidget(edOffset);
    right->addWidget(timer);

    auto *wrap = named(new QGroupBox(QStringLiteral("Word wrap style"), this), "grpWordWrap");
    auto *wrapBox = new QVBoxLayout(wrap);
    rbgwSmart = named(new QRadioButton(QStringLiteral("Smart"), wrap), "rbgwSmart");
    rbgwEOLNN = named(new QRadioButton(QStringLiteral("End of line, only \\N breaks"), wrap), "rbgwEOLNN");
    rbgwEOLNnN = named(new QRadioButton(QStringLiteral("No wrapping, \\ n, \\N both breaks"), wrap), "rbgwEOLNnN");
    rbgwSmartAlt = named(new QRadioButton(QStringLiteral("Smart alternative"), wrap), "rbgwSmartAlt");
    for (QRadioButton *b : {rbgwSmart, rbgwEOLNN, rbgwEOLNnN, rbgwSmartAlt})
        wrapBox->addWidget(b);
    right->addWidget(wrap);

    auto *info = named(new QGroupBox(QStringLiteral("Information"), this), "grpInformation");
    auto *infoForm = new QFormLayout(info);
    // Creates one read-only fact row. The text can be selected with the mouse, so a path can be
    // copied from it. The labels stay empty until ShowSubtitleInfo fills them.
    auto fact = [info, infoForm](QLabel *&Value, const char *Name, const char *CaptName, const char *Caption) {
        Value = named(new QLabel(info), Name);
        Value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        infoForm->addRow(named(new QLabel(QString::fromLatin1(Caption), info), CaptName), Value);
    };
    fact(lblPath, "lblPath", "captPath", "Path:");
    fact(lblFormat, "lblFormat", "captFormat", "Format:");
    fact(lblTimeMode, "lblTimeMode", "captTimeMode", "Time mode:");
    fact(lblCount, "lblCount", "captCount", "Subtitle count:");
    fact(lblChanged, "lblChanged", "captChanged", "Changed:");
    fact(lblEncoding, "lblEncoding", "captEncoding", "Encoding:");
    right->addWidget(info);
    right->addStretch(1);
    columns->addLayout(right, 2);
    outer->addLayout(columns, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
}

// Returns a reference, so that saving through it changes the member itself. An index other than 0
// or 1 gives the default header.
TSubtitleInfo &TfrmSubSettings::copyOf(int Tab)
{
    return Tab == 0 ? MainInfo : Tab == 1 ? SecondInfo : DefaultInfo;
}

// The list behind a tab, or null when that list does not exist or the tab is the default header,
// which belongs to no list. ShowSubtitleInfo takes null as the sign to clear the facts.
const TGenSubtitles *TfrmSubSettings::listOf(int Tab) const
{
    return Tab == 0 ? MainSubtitles : Tab == 1 ? SecondSubtitles : nullptr;
}

// Loading at show time rather than in the constructor lets one dialog object be shown repeatedly,
// each time with the current headers.
void TfrmSubSettings::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    FormShow();
}

// Takes fresh working copies and displays the current tab. For a list that does not exist the copy
// is a default-constructed header, and btnOKClick later skips it. The tab selected at the last
// showing is still selected, so FActiveTab is read from the tab widget and not set to 0.
void TfrmSubSettings::FormShow()
{
    MainInfo = MainSubtitles ? MainSubtitles->Info : TSubtitleInfo();
    SecondInfo = SecondSubtitles ? SecondSubtitles->Info : TSubtitleInfo();
    DefaultInfo = DefaultSubtitleInfo;
    FActiveTab = tabcontrolMain->currentIndex();
    ShowSubtitleInfo(copyOf(FActiveTab), listOf(FActiveTab));
}

// Qt has already switched the tab when this runs, so currentIndex() no longer tells which copy the
// controls belong to, but FActiveTab does. Going from tab 0 to tab 2 saves into MainInfo, sets
// FActiveTab to 2 and shows DefaultInfo. With FActiveTab set first, the main header's values would
// land in DefaultInfo.
void TfrmSubSettings::tabcontrolMainActiveTabChange(int NewTab)
{
    // What was typed on the tab being left goes into its copy.
    SaveSubtitleInfo(copyOf(FActiveTab));
    FActiveTab = NewTab;
    ShowSubtitleInfo(copyOf(NewTab), listOf(NewTab));
}

void TfrmSubSettings::ShowSubtitleInfo(const TSubtitleInfo &Info, const TGenSubtitles *List)
{
    // The whole header is kept beside the control texts, because SaveSubtitleInfo takes the exact
    // stored value from here when a text has not changed.
    FShown = Info;
    edTitle->setText(Info.Title);
    edAuthor->setText(Info.Author);
    edTranslatedBy->setText(Info.TranslatedBy);
    edEditedBy->setText(Info.EditedBy);
    edTimedBy->setText(Info.TimedBy);
    edCheckedBy->setText(Info.CheckedBy);
    edUpdateAuthor->setText(Info.UpdateAuthor);
    memoSynchPoint->setPlainText(Info.SynchPoint);
    memoUpdateDetails->setPlainText(Info.UpdateDetails);
    // Read back from the memos and not taken from Info, because a memo returns its line breaks as
    // "\n" even when it was given "\r\n". Comparing with Info's own text could then report an edit
    // that nobody made.
    FShownSynch = memoSynchPoint->toPlainText();
    FShownDetails = memoUpdateDetails->toPlainText();
    edPlayResX->SetInt64Value(Info.PlayResX);
    edPlayResY->SetInt64Value(Info.PlayResY);
    edPlayResBpp->SetInt64Value(Info.PlayResBpp);
    (Info.Collisions == 1 ? rbgcReverse : rbgcNormal)->setChecked(true);
    // The position in this array is the stored WordWrap value, so 2 selects rbgwEOLNnN. A value
    // outside 1 to 3 uses position 0, which keeps the index within the array. SaveSubtitleInfo
    // holds the reverse mapping, and both must change together.
    QRadioButton *const wraps[] = {rbgwSmart, rbgwEOLNN, rbgwEOLNnN, rbgwSmartAlt};
    wraps[(Info.WordWrap >= 1 && Info.WordWrap <= 3) ? Info.WordWrap : 0]->setChecked(true);
    edTimerRes->SetFloatValue(Info.TimerSpeed);
    SetValEditTime(edOffset, false, double(Info.TimerShift));
    // Taken after the values are set, so that they hold the texts as the edits formatted them.
    FShownSpeed = edTimerRes->TextValue();
    FShownOffset = edOffset->TextValue();

    if (List) {
        lblPath->setText(List->FileName);
        lblPath->setToolTip(List->FileName);
        lblFormat->setText(FormatName(List->Format));
        lblTimeMode->setText(List->TimeMode() == 0 ? S_MODE_Frames : S_MODE_Time);
        lblCount->setText(QString::number(List->Count()));
        lblChanged->setText(List->Modified() ? S_Yes : S_No);
        lblEncoding->setText(EncodingDisplayNameOrEmpty(List->Encoding));
    } else {
        // The labels are shared by the tabs, so without a list the facts of the tab shown before
        // have to be removed.
        for (QLabel *l : {lblPath, lblFormat, lblTimeMode, lblCount, lblChanged, lblEncoding})
            l->clear();
        lblPath->setToolTip(QString());
    }
}

// "one", an empty line and "two" become "one two " in the loop, and the trim removes the last
// blank. A text of empty lines only gives an empty string.
QString TfrmSubSettings::JoinMemoLines(const QString &Lines)
{
    QString joined;
    for (const QString &l : Lines.split(QLatin1Char('\n'))) {
        if (!l.isEmpty())
            joined += l + QLatin1Char(' ');
    }
    return WideTrim(joined);
}

// Info must be the copy that the controls currently display, since for untouched memos, speed and
// offset the value comes from FShown, which belongs to that copy.
void TfrmSubSettings::SaveSubtitleInfo(TSubtitleInfo &Info)
{
    Info.Title = edTitle->text();
    Info.Author = edAuthor->text();
    Info.TranslatedBy = edTranslatedBy->text();
    Info.EditedBy = edEditedBy->text();
    Info.TimedBy = edTimedBy->text();
    Info.CheckedBy = edCheckedBy->text();
    Info.UpdateAuthor = edUpdateAuthor->text();
    // Line breaks typed into the memos become single blanks; a memo left alone keeps its text as it was.
    Info.SynchPoint = memoSynchPoint->toPlainText() == FShownSynch ? FShown.SynchPoint : JoinMemoLines(memoSynchPoint->toPlainText());
    Info.UpdateDetails = memoUpdateDetails->toPlainText() == FShownDetails ? FShown.UpdateDetails
                                                                           : JoinMemoLines(memoUpdateDetails->toPlainText());
    Info.PlayResX = std::int32_t(edPlayResX->GetInt64Value());
    Info.PlayResY = std::int32_t(edPlayResY->GetInt64Value());
    Info.PlayResBpp = std::int32_t(edPlayResBpp->GetInt64Value());
    // The buttons can express only 0 and 1, so a header with any other Collisions value, which is
    // displayed as Normal, is saved as 0.
    Info.Collisions = rbgcReverse->isChecked() ? 1 : 0;
    Info.WordWrap = rbgwEOLNN->isChecked() ? 1 : rbgwEOLNnN->isChecked() ? 2 : rbgwSmartAlt->isChecked() ? 3 : 0;
    // The numbers as shown are rounded: a value left alone keeps its exact stored form. The offset is
    // seconds whether its edit shows time or frames.
    Info.TimerSpeed = edTimerRes->TextValue() == FShownSpeed ? FShown.TimerSpeed : edTimerRes->GetFloatValue();
    Info.TimerShift = edOffset->TextValue() == FShownOffset ? FShown.TimerShift : Extended(GetValEditTime(edOffset));
    // The saved state becomes the new basis for comparison. A memo showing "a" and "b" on two
    // lines is stored as "a b" while it still displays two lines; a second save then finds the
    // memo unchanged and takes "a b" from FShown.
    FShown = Info;
    FShownSynch = memoSynchPoint->toPlainText();
    FShownDetails = memoUpdateDetails->toPlainText();
    FShownSpeed = edTimerRes->TextValue();
    FShownOffset = edOffset->TextValue();
}

// The active tab has not been saved by a tab change yet, so its controls are read first; the other
// copies are already up to date.
void TfrmSubSettings::btnOKClick()
{
    SaveSubtitleInfo(copyOf(FActiveTab));
    for (const auto &[list, info] : {std::pair{MainSubtitles, &MainInfo}, std::pair{SecondSubtitles, &SecondInfo}}) {
        // A list whose header is unchanged is skipped, so pressing OK without an edit does not
        // mark it modified.
        if (!list || SameSubtitleInfo(list->Info, *info))
            continue;
        list->Info = *info;
        // Else the change would go at close without the question to save it.
        list->SetModified(true);
    }
    // The default header belongs to no list, so there is no modified flag to set and it is
    // assigned without a comparison.
    DefaultSubtitleInfo = DefaultInfo;
    accept();
}

// Nothing has to be undone: edits went only into the working copies, and FormShow loads those anew
// at the next showing.
void TfrmSubSettings::btnCancelClick()
{
    reject();
}

void TfrmSubSettings::edOffsetUnitClick()
{
    SwitchValEditUnit(edOffset);
    FShownOffset = edOffset->TextValue();
}

// Numbers are compared exactly, without a tolerance, so even a rounding in the last digit counts
// as a change. A field added to TSubtitleInfo has to be added here too, or btnOKClick would take a
// header that differs only in that field as unchanged and not write it back.
bool SameSubtitleInfo(const TSubtitleInfo &A, const TSubtitleInfo &B)
{
    return A.Title == B.Title && A.Author == B.Author && A.TranslatedBy == B.TranslatedBy && A.EditedBy == B.EditedBy
           && A.TimedBy == B.TimedBy && A.CheckedBy == B.CheckedBy && A.SynchPoint == B.SynchPoint
           && A.UpdateAuthor == B.UpdateAuthor && A.UpdateDetails == B.UpdateDetails && A.Collisions == B.Collisions
           && A.PlayResX == B.PlayResX && A.PlayResY == B.PlayResY && A.PlayResBpp == B.PlayResBpp
           && A.TimerSpeed == B.TimerSpeed && A.TimerShift == B.TimerShift && A.WordWrap == B.WordWrap;
}

namespace {

// Ties an INI key to a text member of TSubtitleInfo through a pointer to member, so that reading
// and writing can run over one table. MultiLine marks the texts whose line breaks need escaping.
struct TextField {
    const char *Key;
    QString TSubtitleInfo::*Field;
    bool MultiLine;
};

// ReadSubtitleInfo and WriteSubtitleInfo both use this table, so a row added here is read and
// written alike. The keys are part of the file format: after renaming one, values stored under the
// old key are no longer found.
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

// Without an INI object Info keeps what it held. Otherwise each field read here is overwritten,
// and a missing text key empties its field instead of leaving the old text.
void ReadSubtitleInfo(TMemIniFile *Ini, const QString &Section, TSubtitleInfo &Info)
{
    if (!Ini)
        return;
    for (const TextField &f : textFields) {
        const QString value = Ini->ReadString(Section, QLatin1String(f.Key), QString());
        Info.*f.Field = f.MultiLine ? IniValueToStringsText(value) : value;
    }
    // Limits a value edited by hand to the two known settings: 5 becomes 1 and -3 becomes 0. The
    // resolution values below are taken as they stand.
    Info.Collisions = std::clamp(Ini->ReadInteger(Section, QStringLiteral("Collisions"), 0), 0, 1);
    Info.PlayResX = Ini->ReadInteger(Section, QStringLiteral("PlayResX"), 384);
    Info.PlayResY = Ini->ReadInteger(Section, QStringLiteral("PlayResY"), 288);
    Info.PlayResBpp = Ini->ReadInteger(Section, QStringLiteral("PlayResBpp"), 32);
    Info.TimerSpeed = Ini->ReadFloat(Section, QStringLiteral("TimerSpeed"), 100.0L);
    Info.TimerShift = Ini->ReadFloat(Section, QStringLiteral("TimerShift"), 0.0L);
    Info.WordWrap = 0;
}

// Writes the keys that ReadSubtitleInfo reads, and does nothing without an INI object. WordWrap
// gets no key, so a header written and read back has WordWrap 0 whatever it was before.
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
