#pragma once
// The search and replace window: one non-modal window for the editor and the translator alike. It only
// collects the conditions (GetSearchOptions); the search itself runs over the list that one of the
// translator's two panes shows, from that pane's focused row (TranslatorSearch). Created at start and
// alive for the whole run; its options stay as the user left them.
#include <QDialog>

#include "SubtitleSearchUnit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TfrmTranslator;
class TSubtitles;
class TVokButtonValEdit;

class TfrmSearch : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSearch(QWidget *Parent = nullptr);

    // Which translator pane a search runs on: true the upper one, false the lower one. The translator's
    // search buttons and panes set it, and the editor grid sets it to the pane that shows the main list.
    bool SearchTopPane = false;

    // ---- Handlers ----------------------------------------------------------------------------------

    // Searches (or replaces) from the focused row of the chosen pane over the list it shows.
    void btnSearchClick();
    void btnHideClick();
    // The three-way captions of the Marked and Oversize groups from the named texts, the layout of the
    // active tab, the style choices from the program-wide styles. Also run after a language switch.
    Q_INVOKABLE void FormShow();
    // The buttons captioned "5" .. "1" (Button 1 .. 5) set that number.
    void edLineButtonClick(int Button);
    // The selection of the line editor is cleared.
    void FormHide();
    // "Mark results" can be chosen only with "Search all".
    void cbSearchAllClick();
    void FormActivate();
    void tcSearchReplaceActiveTabChange();

    // ---- Components --------------------------------------------------------------------------------

    QTabWidget *tcSearchReplace = nullptr;
    QWidget *tsSearch = nullptr;
    QWidget *tsReplace = nullptr;
    QGroupBox *grpText = nullptr;
    QCheckBox *cbSearchFor = nullptr;
    QLineEdit *edSearchFor = nullptr;
    QCheckBox *cbSearchExclude = nullptr;
    QLineEdit *edSearchExclude = nullptr;
    QLabel *captReplace = nullptr;
    QLineEdit *edReplace = nullptr;
    QCheckBox *cbCaseSensitive = nullptr;
    QGroupBox *grpMarked = nullptr;
    QRadioButton *rbgmIgnore = nullptr;
    QRadioButton *rbgmYes = nullptr;
    QRadioButton *rbgmNo = nullptr;
    QGroupBox *grpOversize = nullptr;
    QRadioButton *rbgoIgnore = nullptr;
    QRadioButton *rbgoYes = nullptr;
    QRadioButton *rbgoNo = nullptr;
    QGroupBox *grpOverlapping = nullptr;
    QRadioButton *rbglIgnore = nullptr;
    QRadioButton *rbglYes = nullptr;
    QRadioButton *rbglNo = nullptr;
    QGroupBox *grpMultiLine = nullptr;
    QRadioButton *rbLineIgnore = nullptr;
    QRadioButton *rbLineEquals = nullptr;
    QRadioButton *rbLineLess = nullptr;
    QRadioButton *rbLineMore = nullptr;
    TVokButtonValEdit *edLine = nullptr;
    QGroupBox *grpStyle = nullptr;
    QRadioButton *rbStyleIgnore = nullptr;
    QRadioButton *rbStyleDefault = nullptr;
    QRadioButton *rbStyleNondefault = nullptr;
    QRadioButton *rbStyleSelected = nullptr;
    QRadioButton *rbStyleExclude = nullptr;
    QComboBox *cmbStyle = nullptr;
    QGroupBox *grpDirection = nullptr;
    QRadioButton *rbdForward = nullptr;
    QRadioButton *rbdBackward = nullptr;
    QCheckBox *cbSearchAll = nullptr;
    QCheckBox *cbReplaceAsk = nullptr;
    QCheckBox *cbMarkResults = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnHide = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    bool event(QEvent *Event) override;
};

extern TfrmSearch *frmSearch;

// Fills Options from the window (cleared first).
void GetSearchOptions(const TfrmSearch *Form, TSubSearchData &Options);

// Searches List (the list the pane of TopPane shows) from StartIndex: in search mode from the next row
// in the direction, in replace mode from StartIndex itself. Each hit is selected alone in the pane;
// with the editor tab shown and List the main list the line editor shows it with the found text
// selected. Replace mode replaces each occurrence (asking first when Options say so: No passes it,
// Cancel ends the search); a replacement is never searched again, so a replacement that holds the
// search text ends. Without "Search all" the first hit ends the search. Messages: already at the end
// (or start), and nothing found.
void TranslatorSearch(TfrmTranslator *Translator, TSubtitles *List, const TSubSearchData &Options, int StartIndex,
                      bool TopPane);
