#include <cstdio>
#include <cstdlib>

#include "sound/Module1.h"
#include "ui/ApplicationIdentity.h"
#include "ui/CheckCommand.h"
#include "ui/CommandLine.h"
#include "ui/ErrorReport.h"
#include "ui/Form1.h"
#include "ui/ListFolder.h"
#include "ui/QtTranslation.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Parsed before the application exists: --help, --version and --check need no display.
    const ui::CommandLine commandLine = ui::ParseCommandLine(ui::ArgumentsOf(argc, argv));
    switch (commandLine.action) {
        case ui::CommandLine::Action::ShowHelp:
        case ui::CommandLine::Action::ShowVersion:
            Print(stdout, commandLine.output);
            return EXIT_SUCCESS;
        case ui::CommandLine::Action::Refuse:
            Print(stderr, commandLine.output);
            return 2;
        case ui::CommandLine::Action::Check:
            return ui::RunCheck(argc, argv, commandLine.folder, ui::CheckShown::OnTheTerminal);
        case ui::CommandLine::Action::CheckInAWindow:
            return ui::RunCheck(argc, argv, commandLine.folder, ui::CheckShown::InAWindowToo);
        case ui::CommandLine::Action::Start:
            break;
    }

    ui::Application app(argc, argv);
    ui::LoadQtTranslation();
    ui::SetApplicationIdentity();
    sound::SoundPlayer player;
    int status = EXIT_FAILURE;
    ui::RunGuarded([&] {
        ui::EnterListFolder(commandLine.folder);
        const auto form = ui::StartForm1(player);
        status = app.exec();
    });
    // The window is gone. Static destructors and library finalisers must not
    // run while the sound thread may be inside SDL or the sound server's
    // library, as it is while a wedged server holds it.
    if (!player.Close()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
