#include "ui/CheckCommand.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "list/CheckReport.h"
#include "list/ListLoader.h"
#include "runtime/Strings.h"
#include "sound/Module1.h"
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
        const list::WinningList list = list::LoadWinningList(list::EntriesRead::ForTheCheck);
        // Sounds are looked for beside the list, by the player's own names.
        const std::filesystem::path listFolder = std::filesystem::path(list.File).parent_path();
        const list::SoundFiles sounds{sound::PrizeSound, [&](const std::u16string& file) {
                                          std::error_code error;
                                          return std::filesystem::is_regular_file(
                                              listFolder / runtime::ToUtf8(file), error);
                                      }};
        const list::CheckReport report = list::DescribeList(list, sounds);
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
