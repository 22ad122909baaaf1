// Window titles exactly as the program sets them. Qt on X11 adds
// " — <application display name>" to a title that does not end with the
// display name, and sends an empty title as the application's name.
#pragma once

class QWidget;

namespace forms {

// From now on, whenever window is shown, its native window gets the window's
// title as it stands; an empty title leaves it without a name.
void KeepExactTitle(QWidget* window);

}  // namespace forms
