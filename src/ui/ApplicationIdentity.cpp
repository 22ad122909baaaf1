#include "ui/ApplicationIdentity.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QGuiApplication>
#include <mutex>

#include "ui/Version.h"

namespace ui {
namespace {

// Screen readers name the application by Qt's application name, which is
// also the program's file name; they should say the display name.
class NamedApplication : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return DisplayName();
        return QAccessibleApplication::text(t);
    }
};

QAccessibleInterface* AccessibleApplication(const QString&, QObject* object) {
    if (object != nullptr && object == QCoreApplication::instance()) return new NamedApplication;
    return nullptr;
}

}  // namespace

QString DisplayName() { return QStringLiteral("ピカリン"); }

void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("pikarin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PIKARIN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(PIKARIN_APP_ID));
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(AccessibleApplication); });
}

}  // namespace ui
