#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Raised.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "runtime/RuntimeError.h"
#include "ui/CommandLine.h"
#include "ui/ListFolder.h"
#include "ui/Version.h"

namespace {

using Action = ui::CommandLine::Action;

QString Folder(const std::filesystem::path& path) {
    return QDir::cleanPath(QString::fromStdString(path.string()));
}

// A working folder and XDG data folders home, dirs1 and dirs2, all empty.
class DataFolders : public ::testing::Test {
protected:
    std::filesystem::path Root() const { return working_.path(); }
    std::filesystem::path Home() const { return Root() / "home"; }
    std::filesystem::path Dirs1() const { return Root() / "dirs1"; }
    std::filesystem::path Dirs2() const { return Root() / "dirs2"; }

    TempWorkingFolder working_;
    ScopedEnvironment home_{"XDG_DATA_HOME", Folder(Home()).toStdString()};
    ScopedEnvironment dirs_{"XDG_DATA_DIRS",
                            (Folder(Dirs1()) + ':' + Folder(Dirs2())).toStdString()};
};

struct ParseCase {
    const char* name;
    std::vector<const char*> arguments;
    Action action;
    const char* printed;  // a part of the output
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, DecidesWhatToDoAndSaysWhy) {
    const ParseCase& c = GetParam();
    TempWorkingFolder folder;
    std::filesystem::create_directory(folder.path() / "list");
    std::filesystem::create_directory(folder.path() / "-dash");
    folder.Write("afile", "");
    QStringList arguments{QStringLiteral("/usr/bin/pikarin")};
    for (const char* argument : c.arguments) arguments << QString::fromUtf8(argument);

    const ui::CommandLine result = ui::ParseCommandLine(arguments);
    EXPECT_EQ(result.action, c.action);
    EXPECT_TRUE(result.output.contains(QString::fromUtf8(c.printed)))
        << result.output.toStdString();
    if (c.action == Action::Refuse) {
        EXPECT_TRUE(result.output.contains(QStringLiteral("pikarin --help")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{"NoArguments", {}, Action::Start, ""},
        ParseCase{"Help", {"--help"}, Action::ShowHelp, "使い方: pikarin [フォルダー]"},
        ParseCase{"ShortHelp", {"-h"}, Action::ShowHelp, "~/.local/share/pikarin/"},
        ParseCase{"HelpListsTheOptions",
                  {"--help"},
                  Action::ShowHelp,
                  "オプション:\n"
                  "  -h, --help      この説明を表示して終了します。\n"
                  "  -v, --version   バージョンを表示して終了します。\n"},
        ParseCase{"HelpWinsOverAFolder", {"list", "--help"}, Action::ShowHelp, "使い方"},
        ParseCase{
            "Version", {"--version"}, Action::ShowVersion, "バージョン " PIKARIN_VERSION "\n"},
        ParseCase{"ShortVersion", {"-v"}, Action::ShowVersion, PIKARIN_VERSION},
        ParseCase{"Folder", {"list"}, Action::Start, ""},
        ParseCase{"FolderAfterDoubleDash", {"--", "-dash"}, Action::Start, ""},
        ParseCase{"UnknownLongOption",
                  {"--list"},
                  Action::Refuse,
                  "「--list」というオプションはありません"},
        ParseCase{
            "UnknownShortOption", {"-x"}, Action::Refuse, "「-x」というオプションはありません"},
        ParseCase{"QtOptionAsTyped",
                  {"-platform", "xcb"},
                  Action::Refuse,
                  "「-platform」というオプションはありません"},
        ParseCase{"XOptionAsTyped",
                  {"list", "-display", ":0"},
                  Action::Refuse,
                  "「-display」というオプションはありません"},
        ParseCase{"ValueForAnOptionWithout",
                  {"--help=x"},
                  Action::Refuse,
                  "「--help=x」というオプションはありません"},
        ParseCase{"UnknownLetterAmongShortOnes",
                  {"-hx"},
                  Action::Refuse,
                  "「-hx」というオプションはありません"},
        ParseCase{"ShortOptionsTogether", {"-vh"}, Action::ShowHelp, "使い方"},
        ParseCase{"Check", {"--check"}, Action::Check, ""},
        ParseCase{"CheckAFolder", {"list", "--check"}, Action::Check, ""},
        ParseCase{"CheckInAWindow", {"--check-window", "list"}, Action::CheckInAWindow, ""},
        ParseCase{"CheckAMissingFolder",
                  {"--check", "nowhere"},
                  Action::Refuse,
                  "フォルダー「nowhere」がありません"},
        ParseCase{"HelpWinsOverCheck", {"--check", "--help"}, Action::ShowHelp, "--check"},
        ParseCase{"SecondFolder", {"list", "list"}, Action::Refuse, "フォルダーは 1 つだけ"},
        ParseCase{
            "MissingFolder", {"nowhere"}, Action::Refuse, "フォルダー「nowhere」がありません"},
        ParseCase{"FileForAFolder", {"afile"}, Action::Refuse, "がありません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseCommandLineTest, KeepsTheFolderAsGiven) {
    TempWorkingFolder folder;
    std::filesystem::create_directory(folder.path() / "list");
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("pikarin"), QStringLiteral("list")},
          QStringList{QStringLiteral("pikarin"), QStringLiteral("--check"),
                      QStringLiteral("list")}}) {
        EXPECT_EQ(ui::ParseCommandLine(arguments).folder, QStringLiteral("list"));
    }
}

TEST_F(DataFolders, SearchesTheWorkingFolderThenXdgDataFoldersThenBesideTheProgram) {
    const QStringList folders = ui::ListSearchFolders();
    const QString besideProgram = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" +
                                                  PIKARIN_DATA_FROM_PROGRAM + "/pikarin");
    EXPECT_EQ(folders,
              (QStringList{Folder(Root()), Folder(Home() / "pikarin"), Folder(Dirs1() / "pikarin"),
                           Folder(Dirs2() / "pikarin"), besideProgram}));
    EXPECT_EQ(ui::UserListFolder(), Folder(Home() / "pikarin"));
    EXPECT_EQ(ui::InstalledExampleFolder(), besideProgram);
}

// One folder reached in several ways: XDG_DATA_HOME also in XDG_DATA_DIRS,
// a folder named twice or with a trailing slash, the working folder itself.
TEST_F(DataFolders, AFolderReachedTwiceIsSearchedAndNamedOnce) {
    ScopedEnvironment home("XDG_DATA_HOME", Folder(Dirs1()).toStdString() + "/");
    ScopedEnvironment dirs("XDG_DATA_DIRS", (Folder(Dirs1()) + ':' + Folder(Dirs2()) + ':' +
                                             Folder(Dirs1()) + "/:" + Folder(Dirs2()))
                                                .toStdString());
    std::filesystem::create_directories(Dirs2() / "pikarin");
    ScopedWorkingFolder working(Dirs2() / "pikarin");
    const QStringList folders = ui::ListSearchFolders();
    EXPECT_EQ(folders.count(Folder(Dirs1() / "pikarin")), 1) << folders.join(' ').toStdString();
    EXPECT_EQ(folders.count(Folder(Dirs2() / "pikarin")), 1) << folders.join(' ').toStdString();
    const QString text = QString::fromUtf8(ui::ListNotFoundError(folders).what());
    for (const auto& folder : {Dirs1(), Dirs2()}) {
        EXPECT_EQ(text.count(QStringLiteral("  ") + Folder(folder / "pikarin") + '\n'), 1)
            << text.toStdString();
    }
}

TEST_F(DataFolders, FindsTheFirstFolderThatHoldsTheList) {
    const QStringList folders = ui::ListSearchFolders();
    EXPECT_EQ(ui::FindListFolder(folders), std::nullopt);

    WriteBytes(Dirs2() / "pikarin" / "pikarin.dat", "installed\r\n");
    EXPECT_EQ(ui::FindListFolder(folders), Folder(Dirs2() / "pikarin"));
    WriteBytes(Dirs1() / "pikarin" / "pikarin.dat", "local\r\n");
    EXPECT_EQ(ui::FindListFolder(folders), Folder(Dirs1() / "pikarin"));
    // The user's own list, even one that cannot be read, comes before the installed ones:
    // the loader then says what is wrong with it.
    std::filesystem::create_directories(Home() / "pikarin" / "pikarin.dat");
    EXPECT_EQ(ui::FindListFolder(folders), Folder(Home() / "pikarin"));
    WriteBytes(Root() / "pikarin.dat", "here\r\n");
    EXPECT_EQ(ui::FindListFolder(folders), Folder(Root()));
}

TEST_F(DataFolders, MissingListErrorNamesEveryPlaceAndHowToMakeOne) {
    const QStringList folders = ui::ListSearchFolders();
    const runtime::RuntimeError error = ui::ListNotFoundError(folders);
    EXPECT_EQ(error.kind(), runtime::ErrorKind::FileNotFound);
    const QString text = QString::fromUtf8(error.what());
    EXPECT_TRUE(text.contains(QStringLiteral("ファイルが見つかりません")));
    for (const QString& folder : folders) {
        EXPECT_TRUE(text.contains(QStringLiteral("  ") + folder + '\n')) << folder.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("例のフォルダー（") + ui::InstalledExampleFolder() +
                              QStringLiteral("）にある pikarin.dat と効果音（*.wav）を ") +
                              Folder(Home() / "pikarin") + QStringLiteral("/ にコピー")))
        << text.toStdString();
}

TEST_F(DataFolders, EntersTheFolderWhereTheListIs) {
    WriteBytes(Dirs1() / "pikarin" / "pikarin.dat", "installed\r\n");
    ui::EnterListFolder(QString());
    EXPECT_EQ(QDir::currentPath(), Folder(Dirs1() / "pikarin"));
}

TEST_F(DataFolders, AGivenFolderIsTheOnlyPlaceLookedIn) {
    WriteBytes(Home() / "pikarin" / "pikarin.dat", "mine\r\n");
    std::filesystem::create_directory(Root() / "other");
    const auto error = Raised([] { ui::EnterListFolder(QStringLiteral("other")); });
    EXPECT_EQ(QDir::currentPath(), Folder(Root()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), runtime::ErrorKind::FileNotFound);
    const QString text = QString::fromUtf8(error->what());
    EXPECT_TRUE(text.contains(QStringLiteral("  ") + Folder(Root() / "other") + '\n'));
    EXPECT_FALSE(text.contains(QStringLiteral("  ") + Folder(Home() / "pikarin") + '\n'));

    WriteBytes(Root() / "other" / "pikarin.dat", "other\r\n");
    ui::EnterListFolder(QStringLiteral("other"));
    EXPECT_EQ(QDir::currentPath(), Folder(Root() / "other"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
