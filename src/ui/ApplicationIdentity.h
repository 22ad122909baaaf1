// The application's name, version and desktop entry, for the desktop and
// for screen readers.
#pragma once

#include <QString>

namespace ui {

// What the desktop and screen readers call the program. Qt's application
// display name stays unset: Qt would add it to every window title.
QString DisplayName();

void SetApplicationIdentity();

}  // namespace ui
