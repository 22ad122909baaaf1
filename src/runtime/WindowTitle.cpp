#include "runtime/WindowTitle.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace runtime {
namespace {

// On X11 an empty title is sent as the application's name: take it away again.
void RemoveX11Name(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const char netName[] = "_NET_WM_NAME";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::strlen(netName), netName), nullptr);
    if (atom != nullptr) {
        if (atom->atom != XCB_ATOM_NONE) xcb_delete_property(connection, id, atom->atom);
        std::free(atom);
    }
    xcb_delete_property(connection, id, XCB_ATOM_WM_NAME);
    xcb_flush(connection);
}

}  // namespace

void CreateWithExactTitle(QWidget* window) {
    // The platform formats the title when it creates the window: a display
    // name that the title ends with leaves it as it is.
    const QString displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(window->windowTitle());
    window->winId();
    QGuiApplication::setApplicationDisplayName(displayName);
    if (window->windowTitle().isEmpty()) RemoveX11Name(window);
}

}  // namespace runtime
