// The search for the folder that holds the year's list. The folder found
// becomes the working folder, so the list loader and the sound player keep
// using bare file names and the sounds heard are the ones beside the list.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "runtime/RuntimeError.h"

namespace ui {

// Where the list is looked for when no folder is given, in order: the working
// folder, "pikarin" in every generic data folder (user's first, XDG order),
// and last the data folder of this installation, found beside the program.
QStringList ListSearchFolders();

// The first folder that holds pikarin.dat. A file there that cannot be read
// still counts: the loader reports it rather than another list taking its place.
std::optional<QString> FindListFolder(const QStringList& folders);

// The file-not-found error that names every folder looked in and says how
// to make one's own list from the installed example.
runtime::RuntimeError ListNotFoundError(const QStringList& folders);

// The user's own list folder (~/.local/share/pikarin), and the folder of the
// example list and sounds of this installation.
QString UserListFolder();
QString InstalledExampleFolder();

// Finds the list folder (only folder, when given) and makes it the working
// folder. Raises the run-time error when there is none or it cannot be entered.
void EnterListFolder(const QString& folder);

}  // namespace ui
