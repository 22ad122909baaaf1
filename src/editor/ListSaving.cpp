#include "editor/ListSaving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace editor {
namespace {

struct Failure {
    QString why;
};

// Writes one file whole or not at all.
void WriteWhole(const QString& file, const QByteArray& bytes, const QString& what) {
    QSaveFile out(file);
    // Unbuffered: a buffered write that fails only when commit() flushes it
    // (a full disk) left Qt committing an empty file in place of the list.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        out.write(bytes) != bytes.size() || !out.commit()) {
        throw Failure{
            QStringLiteral("%1「%2」を書けません（%3）。").arg(what, file, out.errorString())};
    }
}

QStringList CopySounds(const QString& from, const QString& to, QStringList& failed) {
    QStringList copied;
    if (from.isEmpty() || QDir(from) == QDir(to)) return copied;
    const QStringList sounds =
        QDir(from).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    for (const QString& sound : sounds) {
        const QString target = to + u'/' + sound;
        if (QFileInfo::exists(target)) continue;
        (QFile::copy(from + u'/' + sound, target) ? copied : failed) << sound;
    }
    return copied;
}

}  // namespace

QString BackupOf(const QString& file) { return file + QStringLiteral(".bak"); }

SaveOutcome SaveListFile(const QString& file, const QByteArray& bytes, const QString& soundsFrom) {
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    const bool hadList = info.exists();
    try {
        if (!QDir().mkpath(folder)) {
            throw Failure{QStringLiteral("フォルダー「%1」を作れません。").arg(folder)};
        }
        if (!QFileInfo(folder).isWritable()) {
            throw Failure{
                QStringLiteral("フォルダー「%1」に書き込めません（書き込みの権限がないか、"
                               "読み取り専用のフォルダーです）。")
                    .arg(folder)};
        }
        if (hadList) {
            if (!info.isFile()) {
                throw Failure{QStringLiteral("「%1」は普通のファイルではありません。").arg(file)};
            }
            QFile previous(file);
            if (!previous.open(QIODevice::ReadOnly)) {
                throw Failure{QStringLiteral("今の一覧を読めないので、控えを作れません（%1）。")
                                  .arg(previous.errorString())};
            }
            const QByteArray old = previous.readAll();
            if (previous.error() != QFileDevice::NoError) {
                throw Failure{QStringLiteral("今の一覧を読めないので、控えを作れません（%1）。")
                                  .arg(previous.errorString())};
            }
            WriteWhole(BackupOf(file), old, QStringLiteral("前の一覧の控え"));
        }
        WriteWhole(file, bytes, QStringLiteral("新しい一覧"));
    } catch (const Failure& failure) {
        return {false,
                QStringLiteral("当選番号一覧を保存できませんでした。\nファイル: %1\n理由: %2\n\n%3"
                               "フォルダーの書き込みの権限と、ディスクの空きを確かめてください。")
                    .arg(file, failure.why,
                         hadList ? QStringLiteral("元の一覧は、そのまま残っています。")
                                 : QStringLiteral("何も書き換えていません。"))};
    }

    QString message = QStringLiteral("保存しました: %1").arg(file);
    if (hadList) message += QStringLiteral("\n前の一覧は %1 に残しました。").arg(BackupOf(file));
    QStringList failed;
    const QStringList copied = CopySounds(soundsFrom, folder, failed);
    if (!copied.isEmpty()) {
        message += QStringLiteral("\n効果音を %1 から同じフォルダーにコピーしました: %2")
                       .arg(soundsFrom, copied.join(QStringLiteral("、")));
    }
    if (!failed.isEmpty()) {
        message +=
            QStringLiteral("\n効果音をコピーできませんでした（当たっても音が鳴りません）: %1")
                .arg(failed.join(QStringLiteral("、")));
    }
    return {true, message};
}

}  // namespace editor
