// Writing the list file so that nothing is ever lost: the previous list is
// copied beside it first, and the new one replaces it in one step through
// QSaveFile, so the file is whole, old or new, whatever stops the program.
#pragma once

#include <QByteArray>
#include <QString>

namespace editor {

// The previous list is kept as pikarin.dat.bak: a name file managers show
// (they hide "pikarin.dat~"), and one the list search never reads.
QString BackupOf(const QString& file);

struct SaveOutcome {
    bool saved = false;
    // What happened, in Japanese: the files written, or why nothing was.
    QString message;
};

// Writes bytes as file, making its folder if need be. When soundsFrom names
// a folder, each of its sounds (*.wav) that the file's folder lacks is
// copied there, so that a list saved away from the installed example still
// plays them; sounds already there are never replaced.
SaveOutcome SaveListFile(const QString& file, const QByteArray& bytes, const QString& soundsFrom);

}  // namespace editor
