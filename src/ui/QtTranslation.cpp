#include "ui/QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace ui {

bool LoadQtTranslation(const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace ui
