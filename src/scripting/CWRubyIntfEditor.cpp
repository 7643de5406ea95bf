// CWEditorInterface: scripts read and set the selection of the editor's subtitle grid (one row per
// subtitle of the main list) and read which subtitle the line editor holds.
#include "CWRubyIntfEditor.h"

#include <QVector>

#include "CWRubyCommon.h"
#include "EditorFormUnit.h"
#include "VirtualEditTreeExt.h"

#include "RubyApi.h"

namespace {

using R = TScriptResult;

TVirtualEditTreeExt *subtitleGrid()
{
    return frmEditor ? frmEditor->SubtitleTree : nullptr;
}

VALUE get_selected_area(VALUE)
{
    LogScriptLine(QStringLiteral("get_selected_area"));
    return ScriptCall([] {
        QList<Int64> rows;
        if (const TVirtualEditTreeExt *grid = subtitleGrid())
            for (int row : grid->GetSelectedIndexes())
                rows.append(row);
        return R::IntArray(rows);
    });
}

VALUE select_by_array(VALUE, VALUE flags)
{
    TraceScriptCall("select_by_array", {flags});
    ArgArray(flags);
    return ScriptCall([&] {
        TVirtualEditTreeExt *grid = subtitleGrid();
        if (!grid)
            return R::Bool(false);
        // Exactly the rows flagged true are selected: the rows after the end of the Array are
        // unselected too.
        const long length = RARRAY_LEN(flags);
        QVector<bool> selected(qMax<qsizetype>(length, grid->RootNodeCount()), false);
        for (long i = 0; i < length; ++i)
            selected[i] = rb_ary_entry(flags, i) == Qtrue;
        grid->SelectByFlags(selected);
        return R::Bool(true);
    });
}

VALUE select_by_index(VALUE, VALUE i)
{
    TraceScriptCall("select_by_index", {i});
    const int index = ArgInt(i);
    return ScriptCall([&] {
        TVirtualEditTreeExt *grid = subtitleGrid();
        if (!grid)
            return R::Bool(false);
        grid->SelectNodeByIndex(index, 0);
        return R::Bool(true);
    });
}

VALUE get_edited(VALUE)
{
    LogScriptLine(QStringLiteral("get_edited"));
    return ScriptCall([] { return R::Int(CurrentSubtitleIndex); });
}

const TScriptFunction functions[] = {
    ScriptFunction<&get_selected_area>("get_selected_area"),
    ScriptFunction<&select_by_array>("select_by_array"),
    ScriptFunction<&select_by_index>("select_by_index"),
    ScriptFunction<&get_edited>("get_edited"),
};

} // namespace

std::span<const TScriptFunction> CWEditorInterfaceFunctions()
{
    return functions;
}
