#include "forms/WindowTitle.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace forms {
namespace {

void RemoveX11Name(WId window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window);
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

class EmptyTitleKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Show comes after the platform window is made and titled, before it is mapped.
        if (event->type() != QEvent::Show) return false;
        const auto* window = static_cast<QWidget*>(watched);
        if (window->windowTitle().isEmpty() && window->internalWinId() != 0) {
            RemoveX11Name(window->internalWinId());
        }
        return false;
    }
};

}  // namespace

void KeepEmptyTitle(QWidget* window) { window->installEventFilter(new EmptyTitleKeeper(window)); }

}  // namespace forms
