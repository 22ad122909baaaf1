#include "ui/CheckCommand.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "list/CheckReport.h"
#include "list/ListLoader.h"
#include "ui/ApplicationIdentity.h"
#include "ui/CheckWindow.h"
#include "ui/ErrorReport.h"
#include "ui/ListFolder.h"
#include "ui/QtTranslation.h"

namespace ui {
namespace {

void Write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

struct Check {
    std::string output;  // standard output
    std::string errors;  // standard error
    std::string windowText;
    int status = EXIT_SUCCESS;
};

Check CheckTheList(const QString& folder) {
    try {
        EnterListFolder(folder);
        const list::CheckReport report = list::DescribeList(list::LoadWinningList());
        return {report.text, "", report.problemsFirst, report.status};
    } catch (const std::exception& error) {
        const std::string text = ReportText(error).toStdString();
        return {"", text + "\n", text, EXIT_FAILURE};
    }
}

}  // namespace

int RunCheck(int argc, char* argv[], const QString& folder, CheckShown shown) {
    // On the terminal no display is needed: the application only tells the
    // data folder of this installation, which the search finds beside the program.
    std::unique_ptr<QCoreApplication> application;
    if (shown == CheckShown::OnTheTerminal) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        application = std::make_unique<Application>(argc, argv);
        LoadQtTranslation();
        SetApplicationIdentity();
    }
    const Check check = CheckTheList(folder);
    Write(stdout, check.output);
    Write(stderr, check.errors);
    if (shown == CheckShown::InAWindowToo) {
        CheckWindow window(QString::fromStdString(check.windowText));
        window.exec();
    }
    return check.status;
}

}  // namespace ui
