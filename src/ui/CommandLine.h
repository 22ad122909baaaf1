// The command line, read before the application exists: what the user asked
// for (start, a check, help, the version) and the folder given, or why the
// line is refused.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

struct CommandLine {
    enum class Action { Start, Check, CheckInAWindow, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Start;
    // The FOLDER argument, for Start and the checks; empty when none was given.
    QString folder;
    // What ShowHelp and ShowVersion print on standard output, Refuse on standard error.
    QString output;
};

// arguments[0] is the program's own name. Needs no display and no QCoreApplication.
CommandLine ParseCommandLine(const QStringList& arguments);

// argv as Qt strings.
QStringList ArgumentsOf(int argc, char* argv[]);

}  // namespace ui
