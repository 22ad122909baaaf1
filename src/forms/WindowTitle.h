// Window titles exactly as the program sets them. Qt adds " — <application
// display name>" to every title that does not end with that name, so the
// program sets no display name (ui/ApplicationIdentity.h); and Qt on X11
// sends an empty title as the application's name.
#pragma once

class QWidget;

namespace forms {

// From now on, whenever window is shown with an empty title, its native
// window is left without a name.
void KeepEmptyTitle(QWidget* window);

}  // namespace forms
