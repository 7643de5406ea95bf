// The settings window's change handler of the scripting settings.
#include "InputFormUnit.h"

#include "EditorFormUnit.h"
#include "VokConfigObject.h"

void TfrmInput::scriptingChangeValue(TVokConfigObject *Sender)
{
    if (!Sender || Sender->Tag != 1 || !frmEditor)
        return;
    // Lists written on Windows name their files with "\"; the program's paths use "/".
    QStringList files;
    for (const QString &file : std::as_const(Sender->Strings))
        files.append(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')));
    frmEditor->ScriptList = files;
    frmEditor->EnumerateScripts();
}
