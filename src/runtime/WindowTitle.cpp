#include "runtime/WindowTitle.h"

#include <QGuiApplication>
#include <QWidget>

namespace runtime {

void CreateWithExactTitle(QWidget* window) {
    // The platform formats the title when it creates the window: a display
    // name that the title ends with leaves it as it is.
    const QString displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(window->windowTitle());
    window->winId();
    QGuiApplication::setApplicationDisplayName(displayName);
}

}  // namespace runtime
