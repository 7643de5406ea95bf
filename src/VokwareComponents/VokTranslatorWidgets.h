#pragma once
// The translator's view of the widgets (see TVokTranslatorToolkit): the program's windows, a tab page's
// caption and hint, and the rows of combo boxes, list boxes, tree and list views, memos and tab bars.

// Installs the widgets toolkit for the translator; the program does it at start, widget tests too.
void InstallTranslatorWidgets();
