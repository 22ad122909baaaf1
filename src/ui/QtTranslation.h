// Qt's own texts (the entry box's context menu, standard buttons) in
// Japanese, as every other text of the program is, whatever the locale.
#pragma once

#include <QLibraryInfo>
#include <QString>

namespace ui {

// Installs Qt's Japanese translation qtbase_ja.qm from folder, by default
// Qt's translations folder (Debian's qt6-translations-l10n). Without the
// file Qt's texts stay English; the result says whether it was found.
bool LoadQtTranslation(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace ui
