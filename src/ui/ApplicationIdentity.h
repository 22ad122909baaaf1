// The application's name, version and desktop entry, for the desktop and
// for screen readers.
#pragma once

namespace ui {

void SetApplicationIdentity();

}  // namespace ui
