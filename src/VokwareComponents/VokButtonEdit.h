#pragma once
// A single-line wide-text edit box with up to five buttons packed against its right end; a click on
// a button reports the button's number (1 to 5). The older generation (TVokButtonEditOld) shares
// this class with a different geometry and image buttons; the grid's button-edit links use it.
#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QPixmap>

#include "ControlExit.h"

class QKeyEvent;

class TVokButtonEdit : public QFrame, public TControlExit {
    Q_OBJECT
    Q_PROPERTY(int BtnCount READ BtnCount WRITE SetBtnCount)
    Q_PROPERTY(int Btn1ImageIndex READ Btn1ImageIndex WRITE SetBtn1ImageIndex)
    Q_PROPERTY(int Btn2ImageIndex READ Btn2ImageIndex WRITE SetBtn2ImageIndex)
    Q_PROPERTY(int Btn3ImageIndex READ Btn3ImageIndex WRITE SetBtn3ImageIndex)
    Q_PROPERTY(int Btn4ImageIndex READ Btn4ImageIndex WRITE SetBtn4ImageIndex)
    Q_PROPERTY(int Btn5ImageIndex READ Btn5ImageIndex WRITE SetBtn5ImageIndex)
    Q_PROPERTY(bool BtnFlat READ BtnFlat WRITE SetBtnFlat)
    Q_PROPERTY(QString Btn1Caption READ Btn1Caption WRITE SetBtn1Caption)
    Q_PROPERTY(QString Btn2Caption READ Btn2Caption WRITE SetBtn2Caption)
    Q_PROPERTY(QString Btn3Caption READ Btn3Caption WRITE SetBtn3Caption)
    Q_PROPERTY(QString Btn4Caption READ Btn4Caption WRITE SetBtn4Caption)
    Q_PROPERTY(QString Btn5Caption READ Btn5Caption WRITE SetBtn5Caption)
    Q_PROPERTY(int BtnWidth1Count READ BtnWidth1Count WRITE SetBtnWidth1Count)
    Q_PROPERTY(int BtnWidth1 READ BtnWidth1 WRITE SetBtnWidth1)
    Q_PROPERTY(int BtnWidth2 READ BtnWidth2 WRITE SetBtnWidth2)
    Q_PROPERTY(bool BtnOverScan READ BtnOverScan WRITE SetBtnOverScan)
    Q_PROPERTY(bool BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TVokButtonEdit(QWidget *parent = nullptr);
    ~TVokButtonEdit() override;

    int BtnCount() const { return m_btnCount; }
    void SetBtnCount(int v); // 0 .. 5, others ignored
    // The buttons' images (the design's image list); an empty list is "none".
    QList<QPixmap> BtnImageList() const { return m_images; }
    void SetBtnImageList(const QList<QPixmap> &images);
    int BtnImageIndex(int button) const; // button 1 .. 5
    void SetBtnImageIndex(int button, int index);
    int Btn1ImageIndex() const { return BtnImageIndex(1); }
    void SetBtn1ImageIndex(int v) { SetBtnImageIndex(1, v); }
    int Btn2ImageIndex() const { return BtnImageIndex(2); }
    void SetBtn2ImageIndex(int v) { SetBtnImageIndex(2, v); }
    int Btn3ImageIndex() const { return BtnImageIndex(3); }
    void SetBtn3ImageIndex(int v) { SetBtnImageIndex(3, v); }
    int Btn4ImageIndex() const { return BtnImageIndex(4); }
    void SetBtn4ImageIndex(int v) { SetBtnImageIndex(4, v); }
    int Btn5ImageIndex() const { return BtnImageIndex(5); }
    void SetBtn5ImageIndex(int v) { SetBtnImageIndex(5, v); }
    // Themed generation: accepted and ignored (reads False). Older generation: the frame style.
    bool BtnFlat() const;
    void SetBtnFlat(bool v);
    QString BtnCaption(int button) const;
    void SetBtnCaption(int button, const QString &caption);
    QString Btn1Caption() const { return BtnCaption(1); }
    void SetBtn1Caption(const QString &v) { SetBtnCaption(1, v); }
    QString Btn2Caption() const { return BtnCaption(2); }
    void SetBtn2Caption(const QString &v) { SetBtnCaption(2, v); }
    QString Btn3Caption() const { return BtnCaption(3); }
    void SetBtn3Caption(const QString &v) { SetBtnCaption(3, v); }
    QString Btn4Caption() const { return BtnCaption(4); }
    void SetBtn4Caption(const QString &v) { SetBtnCaption(4, v); }
    QString Btn5Caption() const { return BtnCaption(5); }
    void SetBtn5Caption(const QString &v) { SetBtnCaption(5, v); }
    int BtnWidth1Count() const { return m_width1Count; }
    void SetBtnWidth1Count(int v); // 0 .. 5, others ignored
    int BtnWidth1() const { return m_width1; }
    void SetBtnWidth1(int v); // below 1 ignored
    int BtnWidth2() const { return m_width2; }
    void SetBtnWidth2(int v); // below 1 ignored
    bool BtnOverScan() const { return m_overScan; }
    void SetBtnOverScan(bool v);
    bool BorderStyle() const { return m_edit->hasFrame(); } // true: single frame
    void SetBorderStyle(bool single);
    // The edit is made with the control; the value edits' generic sign key asks for the text on a road
    // (no typing line) the compiler cannot rule out.
    QString GetText() const { return m_edit ? m_edit->text() : QString(); }
    void SetText(const QString &text); // no change signal
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool v) { m_autoSelect = v; }
    bool ReadOnly() const { return m_edit->isReadOnly(); }
    void SetReadOnly(bool v) { m_edit->setReadOnly(v); }
    QFont EditFont() const { return m_edit->font(); }
    void SetEditFont(const QFont &f) { m_edit->setFont(f); }

    // Caret position and selection length of the inner edit, in UTF-16 characters.
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SelectAll() { m_edit->selectAll(); }

    QLineEdit *InnerEdit() const { return m_edit; }
    QWidget *Button(int button) const; // 1 .. 5
    // The accumulated width of the visible buttons, kept by the arrangement.
    int UsedWidth() const { return m_used; }
    bool IsOldGeneration() const { return m_old; }

    // Clicks button 1 .. 5 as the user would.
    void ClickButton(int button);
    // The leave handling, as when the focus leaves the edit: the descendant's own, then exited().
    void DoExit() override;

signals:
    void buttonClicked(int ButtonNo); // OnButtonClick
    void changed();                   // OnChange: the user changed the text
    void entered();                   // OnEnter
    void exited();                    // OnExit
    void keyPressed(const QString &text);              // OnKeyPress (a typed character)
    void keyDown(int key, Qt::KeyboardModifiers shift); // OnKeyDown
    void keyUp(int key, Qt::KeyboardModifiers shift);   // OnKeyUp

protected:
    // The older generation: image buttons, the edit as high as the control, 121 x 21.
    TVokButtonEdit(QWidget *parent, bool oldGeneration);
    void ArrangeButtons();
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Hooks for descendants, called before the published signals. The key hooks answer true to
    // swallow the key.
    virtual bool KeyDownHook(QKeyEvent *) { return false; }
    virtual bool KeyPressHook(QKeyEvent *) { return false; }
    virtual void ExitHook() {}
    virtual void ChangeHook() { emit changed(); }

    QLineEdit *m_edit = nullptr;

private:
    void build();
    void applyImage(int button);

    bool m_old = false;
    QWidget *m_buttons[5] = {};
    int m_imageIndex[5] = {-1, -1, -1, -1, -1};
    QString m_captions[5];
    QList<QPixmap> m_images;
    int m_btnCount = 5;
    int m_width1Count = 1;
    int m_width1 = 40;
    int m_width2 = 21;
    bool m_overScan = false;
    bool m_autoSelect = true;
    bool m_settingText = false;
    int m_used = 0;
};
