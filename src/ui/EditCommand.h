// `pikarin --edit-list [FOLDER]` and the desktop entry's 当選番号を入力する:
// the list form (editor/ListEditor.h) on the list a start would read, or on a
// new one. The form writes back the list it read, except the installed
// example, which the user cannot write: then the user's own list goes into
// the user's data folder, which the list search looks in first after the
// working folder, with the example's sounds beside it.
#pragma once

#include <QString>

#include "editor/ListEditor.h"

namespace ui {

// Where the form reads and saves; folder is the FOLDER argument, or empty.
editor::ListPlace ListPlaceFor(const QString& folder);

// The whole command; gives the exit status. A list that cannot be loaded is
// reported in the error box, and the form does not open.
int RunEditList(int argc, char* argv[], const QString& folder);

}  // namespace ui
