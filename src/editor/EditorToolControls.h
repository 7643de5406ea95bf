#pragma once
// Small makers of the controls the editor's tool tabs share: a named check box, and a push button
// that runs an action and is named after it ("aWordWrap" -> "btnWordWrap").
#include <QAction>
#include <QCheckBox>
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
