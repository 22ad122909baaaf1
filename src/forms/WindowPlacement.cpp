#include "forms/WindowPlacement.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace forms {
namespace {

// Long enough for a window manager that answers at all, short enough that
// one that never does delays the start only a little.
constexpr std::chrono::milliseconds FrameExtentsWait{500};
constexpr std::chrono::milliseconds PollInterval{5};

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property; empty when it is not set.
std::vector<std::uint32_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property, xcb_atom_t type) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// A window manager that ended leaves its root properties behind; one that
// runs keeps a check window that names itself.
bool SupportsFrameRequests(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto named = Property(connection, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1) return false;
    const auto itself = Property(connection, named[0], check, XCB_ATOM_WINDOW);
    if (itself.size() != 1 || itself[0] != named[0]) return false;
    const auto supported =
        Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const auto has = [&](xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE &&
               std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    return has(request) && has(extents);
}

std::optional<QMargins> AskX11FrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                           std::chrono::milliseconds wait) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry) return std::nullopt;
    const xcb_window_t root = geometry->root;
    if (!SupportsFrameRequests(connection, root)) return std::nullopt;

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);

    // Each read is a round trip to the server, so the answer is seen as soon
    // as the window manager has set it.
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        const auto values = Property(connection, window, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4) {
            // left, right, top, bottom
            return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(PollInterval);
    }
}

}  // namespace

QPoint CentredFrameOrigin(const QSize& client, const QMargins& frame, const QRect& area) {
    const QSize framed = client.grownBy(frame);
    return {area.x() + (area.width() - framed.width()) / 2,
            area.y() + (area.height() - framed.height()) / 2};
}

std::optional<QMargins> AskFrameExtents(QWidget* window, std::chrono::milliseconds wait) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return std::nullopt;
    const auto native = AskX11FrameExtents(connection, xcb_window_t(window->winId()), wait);
    if (!native) return std::nullopt;
    // The window manager counts device pixels.
    const qreal ratio = window->devicePixelRatioF();
    return QMargins(qRound(native->left() / ratio), qRound(native->top() / ratio),
                    qRound(native->right() / ratio), qRound(native->bottom() / ratio));
}

void CentreOnScreen(QWidget* window) {
    const QRect area = window->screen()->availableGeometry();
    const QSize client = window->size();
    // Qt asks for static gravity when the client area is placed: the window
    // manager leaves it where it is put and builds the frame around it.
    const QMargins frame = AskFrameExtents(window, FrameExtentsWait).value_or(QMargins());
    const QPoint origin = CentredFrameOrigin(client, frame, area);
    window->setGeometry(QRect(origin + QPoint(frame.left(), frame.top()), client));
}

}  // namespace forms
