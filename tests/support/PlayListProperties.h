#pragma once
// Typing into the playlist window's property rows, as a user edits an entry's name, genre or note.
#include <QString>
#include <gtest/gtest.h>

#include "PlayListUnit.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"

// Types Text into the value of the property row that shows Code on the playlist window's present tab.
inline void typeProperty(int Code, const QString &Text)
{
    TVirtualEditTreeExt *props = frmPlayList->treeProps;
    for (int row = 0; row < TfrmPlayList::PropertyRowCount; ++row) {
        if (frmPlayList->PropertyCode(row) != Code)
            continue;
        ASSERT_TRUE(props->EditNode(props->RootNode(row), 1));
        props->CurrentEditLink()->SetEditText(Text);
        props->EndEditNode();
        return;
    }
    FAIL() << "no row shows property " << Code;
}
