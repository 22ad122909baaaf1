// Where the main window goes on the screen: centred with the frame the window
// manager puts around it. On X11 the window manager is asked for the frame
// (_NET_REQUEST_FRAME_EXTENTS) before the window is mapped; where nobody can
// say (no window manager, Wayland, offscreen) the client area is centred.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <chrono>
#include <optional>

class QWidget;

namespace forms {

// The top-left corner of the frame that centres client plus frame in area.
QPoint CentredFrameOrigin(const QSize& client, const QMargins& frame, const QRect& area);

// The frame the window manager will put around the unmapped top-level window,
// in Qt's pixels; none when no running window manager says within wait.
std::optional<QMargins> AskFrameExtents(QWidget* window, std::chrono::milliseconds wait);

// Places the unshown top-level window, at its current size, centred on its
// screen's available area.
void CentreOnScreen(QWidget* window);

}  // namespace forms
