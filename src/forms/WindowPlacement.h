// Where the main window goes on the screen: centred with the frame the window
// manager puts around it. On X11 the window manager is asked for the frame
// (_NET_REQUEST_FRAME_EXTENTS) before the window is mapped; one that takes no
// such request but tells the frame once it draws it (KWin on XWayland) has
// the window moved to the centre then. Where nobody can say (no window
// manager, Wayland, offscreen) the client area is centred.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>

class QWidget;

namespace forms {

// The top-left corner of the frame that centres client plus frame in area.
QPoint CentredFrameOrigin(const QSize& client, const QMargins& frame, const QRect& area);

// Where the client area goes so that it stands centred in area with its frame.
QPoint CentredClientOrigin(const QSize& client, const QMargins& frame, const QRect& area);

// The frame of a _NET_FRAME_EXTENTS property (left, right, top, bottom, in
// the device pixels a window manager counts) in Qt's pixels.
QMargins FrameFromExtents(const std::array<std::uint32_t, 4>& extents, qreal devicePixelRatio);

// Places the unshown top-level window, at its current size, centred on its
// screen's available area; moves it once more when its frame is told only
// after it is shown.
void CentreOnScreen(QWidget* window);

}  // namespace forms
