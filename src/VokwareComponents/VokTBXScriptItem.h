#pragma once
// A toolbar item that carries a script and an expression for the editor's script toolbar; it has
// no behaviour of its own.
#include <QAction>
#include <QString>

class TVokTBXScriptItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString Script READ Script WRITE SetScript)
    Q_PROPERTY(QString Expression READ Expression WRITE SetExpression)

public:
    explicit TVokTBXScriptItem(QObject *parent = nullptr) : QAction(parent) {}

    QString Script() const { return m_script; }
    void SetScript(const QString &v) { m_script = v; }
    QString Expression() const { return m_expression; }
    void SetExpression(const QString &v) { m_expression = v; }

private:
    QString m_script;
    QString m_expression;
};
