#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "runtime/RuntimeError.h"
#include "ui/ErrorReport.h"
#include "ui/StartUp.h"
#include "ui/Version.h"

namespace {

using Action = ui::CommandLine::Action;

// Sets an environment variable for one scope.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~EnvironmentGuard() { had_ ? (void)qputenv(name_, old_) : (void)qunsetenv(name_); }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

QString Folder(const std::filesystem::path& path) {
    return QDir::cleanPath(QString::fromStdString(path.string()));
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A working folder and XDG data folders home, dirs1 and dirs2, all empty.
class DataFolders : public ::testing::Test {
protected:
    std::filesystem::path Root() const { return working_.path(); }
    std::filesystem::path Home() const { return Root() / "home"; }
    std::filesystem::path Dirs1() const { return Root() / "dirs1"; }
    std::filesystem::path Dirs2() const { return Root() / "dirs2"; }

    TempWorkingFolder working_;
    EnvironmentGuard home_{"XDG_DATA_HOME", Folder(Root() / "home")};
    EnvironmentGuard dirs_{"XDG_DATA_DIRS",
                           Folder(Root() / "dirs1") + ':' + Folder(Root() / "dirs2")};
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
        ParseCase{"QtOption", {"-platform", "xcb"}, Action::Refuse, "オプションはありません"},
        ParseCase{"SecondFolder", {"list", "list"}, Action::Refuse, "フォルダーは 1 つだけ"},
        ParseCase{
            "MissingFolder", {"nowhere"}, Action::Refuse, "フォルダー「nowhere」がありません"},
        ParseCase{"FileForAFolder", {"afile"}, Action::Refuse, "がありません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseCommandLineTest, KeepsTheFolderAsGiven) {
    TempWorkingFolder folder;
    std::filesystem::create_directory(folder.path() / "list");
    const auto result = ui::ParseCommandLine({QStringLiteral("pikarin"), QStringLiteral("list")});
    EXPECT_EQ(result.folder, QStringLiteral("list"));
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

TEST_F(DataFolders, FindsTheFirstFolderThatHoldsTheList) {
    const QStringList folders = ui::ListSearchFolders();
    EXPECT_EQ(ui::FindListFolder(folders), std::nullopt);

    WriteFile(Dirs2() / "pikarin" / "pikarin.dat", "installed\r\n");
    EXPECT_EQ(ui::FindListFolder(folders), Folder(Dirs2() / "pikarin"));
    WriteFile(Dirs1() / "pikarin" / "pikarin.dat", "local\r\n");
    EXPECT_EQ(ui::FindListFolder(folders), Folder(Dirs1() / "pikarin"));
    // The user's own list, even one that cannot be read, comes before the installed ones:
    // the loader then says what is wrong with it.
    std::filesystem::create_directories(Home() / "pikarin" / "pikarin.dat");
    EXPECT_EQ(ui::FindListFolder(folders), Folder(Home() / "pikarin"));
    WriteFile(Root() / "pikarin.dat", "here\r\n");
    EXPECT_EQ(ui::FindListFolder(folders), Folder(Root()));
}

TEST_F(DataFolders, MissingListErrorNamesEveryPlaceAndHowToMakeOne) {
    const QStringList folders = ui::ListSearchFolders();
    const runtime::RuntimeError error = ui::ListNotFoundError(folders);
    EXPECT_EQ(error.kind(), runtime::ErrorKind::FileNotFound);
    const QString text = QString::fromUtf8(error.message());
    EXPECT_TRUE(text.contains(QStringLiteral("ファイルが見つかりません")));
    for (const QString& folder : folders) {
        EXPECT_TRUE(text.contains(QStringLiteral("  ") + folder + '\n')) << folder.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("例のフォルダー（") + ui::InstalledExampleFolder() +
                              QStringLiteral("）にある pikarin.dat と効果音（*.wav）を ") +
                              Folder(Home() / "pikarin") + QStringLiteral("/ にコピー")))
        << text.toStdString();
}

// Records the error reports instead of showing a box.
class RecordedReports {
public:
    RecordedReports()
        : previous_(ui::SetErrorReportSteps(
              {[this](const QString& text) { texts << text; }, [](int) {}})) {}
    ~RecordedReports() { ui::SetErrorReportSteps(previous_); }
    QStringList texts;

private:
    ui::ErrorReportSteps previous_;
};

TEST_F(DataFolders, EntersTheFolderWhereTheListIs) {
    WriteFile(Dirs1() / "pikarin" / "pikarin.dat", "installed\r\n");
    RecordedReports reports;
    ASSERT_TRUE(ui::EnterListFolder(QString()));
    EXPECT_EQ(QDir::currentPath(), Folder(Dirs1() / "pikarin"));
    EXPECT_TRUE(reports.texts.isEmpty());
}

TEST_F(DataFolders, AGivenFolderIsTheOnlyPlaceLookedIn) {
    WriteFile(Home() / "pikarin" / "pikarin.dat", "mine\r\n");
    std::filesystem::create_directory(Root() / "other");
    RecordedReports reports;
    EXPECT_FALSE(ui::EnterListFolder(QStringLiteral("other")));
    EXPECT_EQ(QDir::currentPath(), Folder(Root()));
    ASSERT_EQ(reports.texts.size(), 1);
    EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("  ") + Folder(Root() / "other") + '\n'));
    EXPECT_FALSE(
        reports.texts[0].contains(QStringLiteral("  ") + Folder(Home() / "pikarin") + '\n'));

    WriteFile(Root() / "other" / "pikarin.dat", "other\r\n");
    EXPECT_TRUE(ui::EnterListFolder(QStringLiteral("other")));
    EXPECT_EQ(QDir::currentPath(), Folder(Root() / "other"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
