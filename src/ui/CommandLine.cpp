#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>

#include "ui/Version.h"

namespace ui {
namespace {

// The options, once: the parser takes them from here and --help lists them.
struct OptionRow {
    QStringList names;
    QString description;
};

const OptionRow HelpOption{{QStringLiteral("h"), QStringLiteral("help")},
                           QStringLiteral("この説明を表示して終了します。")};
const OptionRow VersionOption{{QStringLiteral("v"), QStringLiteral("version")},
                              QStringLiteral("バージョンを表示して終了します。")};
const OptionRow CheckOption{
    {QStringLiteral("check")},
    QStringLiteral("ウィンドウを開かずに、起動するときと同じように\n"
                   "pikarin.dat を探して読み、当選番号ごとに、当たりになる\n"
                   "番号か、当たりにならない理由と直し方を表示します。\n"
                   "当たりにならない当選番号があるときや、読み込めない\n"
                   "ときは、終了コード 1 で終わります。")};
const OptionRow CheckWindowOption{
    {QStringLiteral("check-window")},
    QStringLiteral("--check と同じことを確かめ、結果をウィンドウに\n"
                   "表示します（当たりにならない当選番号が先）。\n"
                   "デスクトップのメニューの「当選番号一覧を確かめる」\n"
                   "はこれを使います。")};
// In the order --help lists them.
const OptionRow* const Options[] = {&HelpOption, &VersionOption, &CheckOption, &CheckWindowOption};
const QString FolderArgument = QStringLiteral("フォルダー");

QStringList KnownOptionNames() {
    QStringList names;
    for (const OptionRow* row : Options) names += row->names;
    return names;
}

QCommandLineOption ParserOption(const OptionRow& row) {
    return QCommandLineOption(row.names, row.description);
}

// "-h, --help" for the names h and help.
QString OptionNames(const OptionRow& row) {
    QStringList shown;
    for (const QString& name : row.names) {
        shown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    return shown.join(QStringLiteral(", "));
}

QString OptionLines() {
    qsizetype width = 0;
    for (const OptionRow* row : Options) width = std::max(width, OptionNames(*row).size());
    QString lines;
    for (const OptionRow* row : Options) {
        // A description of several lines keeps to its column.
        QString description = row->description;
        description.replace(u'\n', u'\n' + QString(width + 4, u' '));
        lines +=
            QStringLiteral("  ") + OptionNames(*row).leftJustified(width + 2) + description + u'\n';
    }
    return lines;
}

QString HelpText(const QString& program) {
    return QStringLiteral(
               "使い方: %1 [%2]\n"
               "        %1 --check [%2]\n"
               "        %1 --check-window [%2]\n"
               "\n"
               "お年玉付年賀はがきの番号を、当選番号の一覧 pikarin.dat と照らし合わせます。\n"
               "番号は下の桁から 1 桁ずつ入力します。\n"
               "\n"
               "フォルダーを指定すると、そのフォルダーの pikarin.dat を使います。\n"
               "指定しないときは次の順に探し、最初に見つかった pikarin.dat を使います:\n"
               "  1. 起動したフォルダー（作業フォルダー）\n"
               "  2. ~/.local/share/pikarin/（$XDG_DATA_HOME/pikarin/）\n"
               "  3. /usr/local/share/pikarin/、/usr/share/pikarin/"
               "（$XDG_DATA_DIRS の各フォルダーの pikarin/）\n"
               "  4. インストール先の share/pikarin/\n"
               "効果音（chi.wav など）は pikarin.dat と同じフォルダーから読みます。\n"
               "\n"
               "オプション:\n")
               .arg(program, FolderArgument) +
           OptionLines();
}

QString Refusal(const QString& program, const QString& why) {
    return QStringLiteral("%1: %2\n使い方は「%1 --help」で表示されます。\n").arg(program, why);
}

// The first argument that is not an option of ours, as typed: the parser
// names only a letter of "-platform" and nothing of "--help=x".
QString UnknownOption(const QStringList& arguments, const QStringList& names) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QStringLiteral("--")) break;
        if (argument.startsWith(QStringLiteral("--"))) {
            if (!names.contains(argument.mid(2))) return argument;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            // One-letter options may be run together: "-hv".
            for (const QChar letter : argument.mid(1)) {
                if (!names.contains(QString(letter))) return argument;
            }
        }
    }
    return QString();
}

}  // namespace

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    const QString program =
        arguments.isEmpty() ? QStringLiteral("pikarin") : QFileInfo(arguments[0]).fileName();
    QCommandLineParser parser;
    const QCommandLineOption help = ParserOption(HelpOption);
    const QCommandLineOption version = ParserOption(VersionOption);
    const QCommandLineOption check = ParserOption(CheckOption);
    const QCommandLineOption checkWindow = ParserOption(CheckWindowOption);
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(check);
    parser.addOption(checkWindow);
    parser.addPositionalArgument(FolderArgument, QStringLiteral("pikarin.dat のあるフォルダー"));

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Refuse;
        const QString typed = UnknownOption(arguments, KnownOptionNames());
        result.output =
            Refusal(program, QStringLiteral("「%1」というオプションはありません。")
                                 .arg(typed.isEmpty() ? arguments.mid(1).join(u' ') : typed));
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
        result.output = HelpText(program);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
        result.output = QStringLiteral("ピカリン（%1）バージョン %2\n")
                            .arg(program, QStringLiteral(PIKARIN_VERSION));
        return result;
    }
    if (parser.isSet(check)) result.action = CommandLine::Action::Check;
    if (parser.isSet(checkWindow)) result.action = CommandLine::Action::CheckInAWindow;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        result.action = CommandLine::Action::Refuse;
        result.output = Refusal(program, QStringLiteral("フォルダーは 1 つだけ指定できます"
                                                        "（「%1」と「%2」が指定されました）。")
                                             .arg(positional[0], positional[1]));
        return result;
    }
    if (!positional.isEmpty()) {
        result.folder = positional.first();
        if (!QFileInfo(result.folder).isDir()) {
            result.action = CommandLine::Action::Refuse;
            result.output = Refusal(
                program, QStringLiteral("フォルダー「%1」がありません。").arg(result.folder));
        }
    }
    return result;
}

}  // namespace ui
