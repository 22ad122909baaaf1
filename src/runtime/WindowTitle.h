// Window titles exactly as the program sets them. Qt on X11 adds
// " — <application display name>" to a title that does not end with the
// display name, which would turn "ピカリンについて" into another title.
#pragma once

class QWidget;

namespace runtime {

// Creates window's native window now, with its title as it stands. Call it
// after setting the title and before showing the window.
void CreateWithExactTitle(QWidget* window);

}  // namespace runtime
