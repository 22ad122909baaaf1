#include "ui/ListFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "list/ListLoader.h"
#include "ui/Version.h"

namespace ui {
namespace {

const QString ListFile = QString::fromLatin1(list::ListFileName);
const QString DataSubfolder = QStringLiteral("pikarin");

QString Clean(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

QString UserListFolder() {
    return Clean(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
                 DataSubfolder);
}

QString InstalledExampleFolder() {
    // Empty when there is no application yet to say where the program lies.
    if (!QCoreApplication::instance()) return QString();
    return Clean(QCoreApplication::applicationDirPath() + u'/' +
                 QStringLiteral(PIKARIN_DATA_FROM_PROGRAM) + u'/' + DataSubfolder);
}

QStringList ListSearchFolders() {
    QStringList folders{Clean(QDir::currentPath())};
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders << Clean(data + u'/' + DataSubfolder);
    }
    const QString example = InstalledExampleFolder();
    if (!example.isEmpty()) folders << example;
    folders.removeDuplicates();
    return folders;
}

std::optional<QString> FindListFolder(const QStringList& folders) {
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + u'/' + ListFile)) return folder;
    }
    return std::nullopt;
}

runtime::RuntimeError ListNotFoundError(const QStringList& folders) {
    QString text =
        QStringLiteral("「%1」が見つかりません。次のフォルダーを順に探しました:\n").arg(ListFile);
    for (const QString& folder : folders) text += QStringLiteral("  ") + folder + u'\n';
    const QString example = InstalledExampleFolder();
    text +=
        QStringLiteral(
            "\n自分の当選番号一覧を作るには、インストールされた例のフォルダー%1にある "
            "pikarin.dat と効果音（*.wav）を %2/ にコピーし、pikarin.dat をテキストエディターで"
            "書き換えてください（Shift_JIS か UTF-8）。pikarin.dat のあるフォルダーから起動しても"
            "使えます。")
            .arg(example.isEmpty() ? QString() : QStringLiteral("（%1）").arg(example),
                 UserListFolder());
    return runtime::RuntimeError(runtime::ErrorKind::FileNotFound, Utf8(text));
}

void EnterListFolder(const QString& folder) {
    const QStringList folders = folder.isEmpty() ? ListSearchFolders() : QStringList{Clean(folder)};
    const std::optional<QString> found = FindListFolder(folders);
    if (!found) throw ListNotFoundError(folders);
    if (!QDir::setCurrent(*found)) {
        throw runtime::RuntimeError(
            runtime::ErrorKind::FileAccess,
            Utf8(QStringLiteral("フォルダー「%1」に移れません。読み取り権限を確かめてください。")
                     .arg(*found)));
    }
}

}  // namespace ui
