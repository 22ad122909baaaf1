#include "ui/EditCommand.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

#include "list/ListDraft.h"
#include "list/ListLoader.h"
#include "ui/ApplicationIdentity.h"
#include "ui/ErrorReport.h"
#include "ui/ListFolder.h"
#include "ui/QtTranslation.h"

namespace ui {
namespace {

const QString ListFile = QString::fromLatin1(list::ListFileName);

QString Clean(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

}  // namespace

editor::ListPlace ListPlaceFor(const QString& folder) {
    const QStringList folders = folder.isEmpty() ? ListSearchFolders() : QStringList{Clean(folder)};
    const std::optional<QString> found = FindListFolder(folders);
    QString saveFolder = UserListFolder();
    if (!folder.isEmpty()) {
        saveFolder = Clean(folder);
    } else if (found && (*found == Clean(QDir::currentPath()) || *found == UserListFolder())) {
        saveFolder = *found;
    }
    editor::ListPlace place;
    if (found) place.readFrom = *found + u'/' + ListFile;
    place.saveTo = saveFolder + u'/' + ListFile;
    if (!found || *found != saveFolder) {
        place.soundsFrom = found ? *found : InstalledExampleFolder();
    }
    return place;
}

int RunEditList(int argc, char* argv[], const QString& folder) {
    Application app(argc, argv);
    LoadQtTranslation();
    SetApplicationIdentity();
    int status = EXIT_FAILURE;
    RunGuarded([&] {
        const editor::ListPlace place = ListPlaceFor(folder);
        list::ListDraft draft;
        if (!place.readFrom.isEmpty()) {
            // The loader reads the working folder's list, as at a start.
            EnterListFolder(QFileInfo(place.readFrom).absolutePath());
            const list::WinningList loaded = list::LoadWinningList();
            draft = list::DraftOf(loaded.Title, loaded.Entries);
        }
        editor::ListEditor form(place, draft);
        form.exec();
        status = EXIT_SUCCESS;
    });
    return status;
}

}  // namespace ui
