#include "forms/WindowPlacement.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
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

// The atoms of the window manager's answers, interned in one round trip.
struct FrameAtoms {
    xcb_atom_t check;      // _NET_SUPPORTING_WM_CHECK
    xcb_atom_t supported;  // _NET_SUPPORTED
    xcb_atom_t request;    // _NET_REQUEST_FRAME_EXTENTS
    xcb_atom_t extents;    // _NET_FRAME_EXTENTS
};

FrameAtoms InternFrameAtoms(xcb_connection_t* connection) {
    constexpr const char* Names[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",
                                     "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"};
    xcb_intern_atom_cookie_t cookies[std::size(Names)];
    for (std::size_t i = 0; i < std::size(Names); ++i) {
        cookies[i] = xcb_intern_atom(connection, 0, std::strlen(Names[i]), Names[i]);
    }
    xcb_atom_t atoms[std::size(Names)];
    for (std::size_t i = 0; i < std::size(Names); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3]};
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

// The root window the window will stand on. With one screen, as nearly every
// display has, that needs neither the native window nor a round trip.
xcb_window_t RootOf(xcb_connection_t* connection, QWidget* window) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (xcb_setup_roots_length(setup) == 1) return xcb_setup_roots_iterator(setup).data->root;
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, xcb_window_t(window->winId())), nullptr));
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

enum class FrameSupport {
    None,
    // Says the frame before the window is mapped, when asked.
    OnRequest,
    // Says the frame only once the window is mapped and framed.
    OnceFramed,
};

// A window manager that ended leaves its root properties behind; one that
// runs keeps a check window that names itself.
FrameSupport SupportedFrameExtents(xcb_connection_t* connection, xcb_window_t root,
                                   const FrameAtoms& atoms) {
    const auto named = Property(connection, root, atoms.check, XCB_ATOM_WINDOW);
    if (named.size() != 1) return FrameSupport::None;
    const auto itself = Property(connection, named[0], atoms.check, XCB_ATOM_WINDOW);
    if (itself.size() != 1 || itself[0] != named[0]) return FrameSupport::None;
    const auto supported = Property(connection, root, atoms.supported, XCB_ATOM_ATOM);
    const auto has = [&](xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE &&
               std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    if (!has(atoms.extents)) return FrameSupport::None;
    return has(atoms.request) ? FrameSupport::OnRequest : FrameSupport::OnceFramed;
}

std::optional<std::array<std::uint32_t, 4>> FrameExtents(xcb_connection_t* connection,
                                                         xcb_window_t window,
                                                         const FrameAtoms& atoms) {
    const auto values = Property(connection, window, atoms.extents, XCB_ATOM_CARDINAL);
    if (values.size() != 4) return std::nullopt;
    return std::array<std::uint32_t, 4>{values[0], values[1], values[2], values[3]};
}

std::optional<std::array<std::uint32_t, 4>> RequestFrameExtents(xcb_connection_t* connection,
                                                                xcb_window_t root,
                                                                xcb_window_t window,
                                                                const FrameAtoms& atoms,
                                                                std::chrono::milliseconds wait) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atoms.request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);

    // Each read is a round trip to the server, so the answer is seen as soon
    // as the window manager has set it.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        if (auto extents = FrameExtents(connection, window, atoms)) return extents;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(PollInterval);
    }
}

// Moves the window to the centre once the window manager has framed it and
// said so, the first time only: after that the place is the user's.
class PlaceWhenFramed : public QObject, public QAbstractNativeEventFilter {
public:
    PlaceWhenFramed(QWidget* window, xcb_connection_t* connection, const FrameAtoms& atoms)
        : QObject(window),
          window_(window),
          native_(xcb_window_t(window->winId())),
          connection_(connection),
          atoms_(atoms) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PlaceWhenFramed() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != native_ || notify->atom != atoms_.extents) return false;
        if (const auto extents = FrameExtents(connection_, native_, atoms_)) {
            const QMargins frame = FrameFromExtents(*extents, window_->devicePixelRatioF());
            const QRect area = window_->screen()->availableGeometry();
            const QSize client = window_->size();
            window_->setGeometry(QRect(CentredClientOrigin(client, frame, area), client));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    xcb_window_t native_;
    xcb_connection_t* connection_;
    FrameAtoms atoms_;
};

// The frame the window manager will put around the unmapped top-level window,
// in Qt's pixels; none when no running window manager says within wait.
std::optional<QMargins> AskFrameExtents(QWidget* window, std::chrono::milliseconds wait) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return std::nullopt;
    const FrameAtoms atoms = InternFrameAtoms(connection);
    const xcb_window_t root = RootOf(connection, window);
    if (root == XCB_WINDOW_NONE) return std::nullopt;
    switch (SupportedFrameExtents(connection, root, atoms)) {
        case FrameSupport::None:
            return std::nullopt;
        case FrameSupport::OnceFramed:
            if (auto extents = FrameExtents(connection, xcb_window_t(window->winId()), atoms)) {
                return FrameFromExtents(*extents, window->devicePixelRatioF());
            }
            new PlaceWhenFramed(window, connection, atoms);
            return std::nullopt;
        case FrameSupport::OnRequest:
            break;
    }
    // Only now is the native window made, as the window manager is asked about it.
    const auto extents =
        RequestFrameExtents(connection, root, xcb_window_t(window->winId()), atoms, wait);
    if (!extents) {
        // A busy window manager answers late: the window shows at once, and
        // moves when the answer comes.
        new PlaceWhenFramed(window, connection, atoms);
        return std::nullopt;
    }
    return FrameFromExtents(*extents, window->devicePixelRatioF());
}

}  // namespace

QPoint CentredFrameOrigin(const QSize& client, const QMargins& frame, const QRect& area) {
    const QSize framed = client.grownBy(frame);
    return {area.x() + (area.width() - framed.width()) / 2,
            area.y() + (area.height() - framed.height()) / 2};
}

QPoint CentredClientOrigin(const QSize& client, const QMargins& frame, const QRect& area) {
    return CentredFrameOrigin(client, frame, area) + QPoint(frame.left(), frame.top());
}

QMargins FrameFromExtents(const std::array<std::uint32_t, 4>& extents, qreal devicePixelRatio) {
    const auto pixels = [&](std::uint32_t device) { return qRound(device / devicePixelRatio); };
    const auto [left, right, top, bottom] = extents;
    return QMargins(pixels(left), pixels(top), pixels(right), pixels(bottom));
}

void CentreOnScreen(QWidget* window) {
    const QRect area = window->screen()->availableGeometry();
    const QSize client = window->size();
    // Qt asks for static gravity when the client area is placed: the window
    // manager leaves it where it is put and builds the frame around it.
    const QMargins frame = AskFrameExtents(window, FrameExtentsWait).value_or(QMargins());
    window->setGeometry(QRect(CentredClientOrigin(client, frame, area), client));
}

}  // namespace forms
