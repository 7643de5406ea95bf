#pragma once
// Small makers of the controls the editor's tool tabs share: a named check box, group and caption
// (named, so that the language file reaches them), and a push button that runs an action and is named
// after it ("aWordWrap" -> "btnWordWrap").
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

inline QCheckBox *ToolCheckBox(QWidget *Parent, const char *Name, const char *Caption, bool Checked)
{
    auto *b = new QCheckBox(QString::fromLatin1(Caption), Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setChecked(Checked);
    return b;
}

inline QPushButton *ToolActionButton(QWidget *Parent, QAction *Action)
{
    auto *b = new QPushButton(Action->text(), Parent);
    b->setObjectName(QStringLiteral("btn") + Action->objectName().mid(1));
    QObject::connect(b, &QPushButton::clicked, Action, &QAction::trigger);
    return b;
}

inline QGroupBox *ToolGroup(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *g = new QGroupBox(QString::fromLatin1(Caption), Parent);
    g->setObjectName(QString::fromLatin1(Name));
    return g;
}

inline QLabel *ToolCaption(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *l = new QLabel(QString::fromLatin1(Caption), Parent);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
}
