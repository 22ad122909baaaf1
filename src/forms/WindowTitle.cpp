#include "forms/WindowTitle.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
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

void SendExactTitle(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (handle == nullptr || window->internalWinId() == 0) return;
    const QString title = window->windowTitle();
    // A display name that the title ends with leaves the title as it is.
    const QString displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(title);
    // QWindow hands a title to the platform only when it changes.
    handle->setTitle(title + u' ');
    handle->setTitle(title);
    QGuiApplication::setApplicationDisplayName(displayName);
    if (title.isEmpty()) RemoveX11Name(window->internalWinId());
}

class ExactTitleKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Show comes after the platform window is made and titled, before it is mapped.
        if (event->type() == QEvent::Show) SendExactTitle(static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

void KeepExactTitle(QWidget* window) { window->installEventFilter(new ExactTitleKeeper(window)); }

}  // namespace forms
