#include "editor/ListEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "editor/ListSaving.h"
#include "list/ListCheck.h"
#include "matcher/Entry.h"

namespace editor {
namespace {

const QString WindowTitle = QStringLiteral("当選番号の入力");

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
std::u16string Text(const QString& text) { return text.toStdU16String(); }

// Only digits; full-width ones, as an input method types them, become one-byte.
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = Text(matcher::HalfWidthDigits(Text(input)));
        for (const QChar c : input) {
            if (c < u'0' || c > u'9') return Invalid;
        }
        return Acceptable;
    }
};

// No comma or line end, which would end the record, and no quote first, which
// would make the loader read the line to the next quote.
class PrizeValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        if (input.startsWith(u'"') || input.contains(u',') || input.contains(u'\n') ||
            input.contains(u'\r')) {
            return Invalid;
        }
        return Acceptable;
    }
};

QString WinsText(const list::RecordVerdict& verdict) {
    QString text = QStringLiteral("当たり: 下 %1 桁が %2 のはがきは「%3」")
                       .arg(verdict.digits.size())
                       .arg(Text(verdict.digits), Text(verdict.prizeName));
    if (verdict.shortPrizeName) {
        text += QStringLiteral("（賞の名前が 2 文字より短いので、当たりは「%1」と知らされます）")
                    .arg(Text(verdict.prizeName));
    }
    return text;
}

const QString NeverWins = QStringLiteral("当たりになりません: ");
// A mistake that the window announces all the same, not as meant.
const QString Mistake = QStringLiteral("誤り: ");

int AskOrTell(QWidget* parent, QMessageBox::Icon icon, const QString& text,
              const QStringList& buttons) {
    QMessageBox box(icon, WindowTitle, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> added;
    for (const QString& name : buttons) {
        added << box.addButton(name, added.isEmpty() && buttons.size() > 1
                                         ? QMessageBox::AcceptRole
                                         : QMessageBox::RejectRole);
    }
    // The safe answer is the last one, and the one Enter and Escape give.
    box.setDefaultButton(qobject_cast<QPushButton*>(added.last()));
    box.setEscapeButton(added.last());
    box.exec();
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

}  // namespace

ListEditor::ListEditor(const ListPlace& place, const list::ListDraft& draft, QWidget* parent)
    : QDialog(parent), place_(place) {
    setWindowTitle(WindowTitle);

    auto* where = new QLabel(this);
    where->setObjectName(QStringLiteral("where"));
    where->setWordWrap(true);
    where->setTextFormat(Qt::PlainText);
    QString whereText = place.readFrom.isEmpty()
                            ? QStringLiteral("新しい一覧です。")
                            : QStringLiteral("読み込んだ一覧: %1").arg(place.readFrom);
    whereText += QStringLiteral("\n保存先: %1").arg(place.saveTo);
    if (!place.readFrom.isEmpty() && place.readFrom != place.saveTo) {
        whereText += QStringLiteral(
            "\n読み込んだファイルは書き換えません。保存すると、"
            "次から使われるあなたの一覧として保存先に書きます。");
    }
    where->setText(whereText);

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setAccessibleName(QStringLiteral("題名"));
    title_->setMaxLength(static_cast<int>(matcher::LongestRecord) + 1);
    auto* titleLabel = new QLabel(QStringLiteral("題名(&T):"), this);
    titleLabel->setBuddy(title_);
    titleVerdict_ = new QLabel(this);
    titleVerdict_->setObjectName(QStringLiteral("titleVerdict"));
    titleVerdict_->setWordWrap(true);
    titleVerdict_->setTextFormat(Qt::PlainText);

    // The rows scroll when a long verdict needs more room than the screen has.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* inside = new QWidget(scroll);
    auto* grid = new QGridLayout(inside);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(title_, 0, 1, 1, 2);
    grid->addWidget(titleVerdict_, 0, 3);
    grid->addWidget(
        new QLabel(QStringLiteral("賞の名前と当選番号（数字は下の桁まで全部）"), inside), 1, 1, 1,
        2);
    grid->addWidget(new QLabel(QStringLiteral("確かめた結果"), inside), 1, 3);
    scroll->setWidget(inside);
    connect(qApp, &QApplication::focusChanged, this, [scroll, inside](QWidget*, QWidget* now) {
        if (now && inside->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
    });
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(where);
    whole->addWidget(scroll, 1);

    rows_.reserve(matcher::MostEntries);
    for (std::size_t i = 0; i < matcher::MostEntries; ++i) {
        rows_.push_back({});
        Row& row = rows_.back();
        const int number = static_cast<int>(i) + 1;
        const QString which = QStringLiteral("%1 件目の").arg(number);

        row.pages = new QStackedWidget(inside);
        auto* typed = new QWidget(row.pages);
        row.prize = new QComboBox(typed);
        row.prize->setObjectName(QStringLiteral("prize%1").arg(number));
        row.prize->setEditable(true);
        row.prize->setInsertPolicy(QComboBox::NoInsert);
        row.prize->addItems(
            {QStringLiteral("一等"), QStringLiteral("二等"), QStringLiteral("三等")});
        row.prize->setCurrentIndex(-1);
        row.prize->lineEdit()->setValidator(new PrizeValidator(row.prize));
        row.prize->lineEdit()->setMaxLength(static_cast<int>(matcher::LongestRecord));
        row.prize->setAccessibleName(which + QStringLiteral("賞の名前"));
        row.prize->lineEdit()->setAccessibleName(which + QStringLiteral("賞の名前"));
        row.digits = new QLineEdit(typed);
        row.digits->setObjectName(QStringLiteral("digits%1").arg(number));
        row.digits->setValidator(new DigitsValidator(row.digits));
        row.digits->setMaxLength(static_cast<int>(matcher::LongestRecord));
        row.digits->setAccessibleName(which + QStringLiteral("当選番号"));
        row.count = new QLabel(typed);
        row.count->setObjectName(QStringLiteral("count%1").arg(number));
        row.count->setMinimumWidth(
            row.count->fontMetrics().horizontalAdvance(QStringLiteral("00 桁")));
        auto* typedLayout = new QHBoxLayout(typed);
        typedLayout->setContentsMargins(0, 0, 0, 0);
        typedLayout->addWidget(row.prize, 2);
        typedLayout->addWidget(row.digits, 2);
        typedLayout->addWidget(row.count);

        auto* kept = new QWidget(row.pages);
        row.asRead = new QLineEdit(kept);
        row.asRead->setObjectName(QStringLiteral("asRead%1").arg(number));
        row.asRead->setReadOnly(true);
        row.asRead->setAccessibleName(which + QStringLiteral("記録（そのままの文字）"));
        row.rewrite = new QPushButton(QStringLiteral("書き直す"), kept);
        row.rewrite->setObjectName(QStringLiteral("rewrite%1").arg(number));
        row.rewrite->setAccessibleName(which + QStringLiteral("記録を賞の名前と数字に書き直す"));
        row.rewrite->setAutoDefault(false);
        auto* keptLayout = new QHBoxLayout(kept);
        keptLayout->setContentsMargins(0, 0, 0, 0);
        keptLayout->addWidget(row.asRead, 1);
        keptLayout->addWidget(row.rewrite);
        row.pages->addWidget(typed);
        row.pages->addWidget(kept);

        row.verdict = new QLabel(inside);
        row.verdict->setObjectName(QStringLiteral("verdict%1").arg(number));
        row.verdict->setWordWrap(true);
        row.verdict->setTextFormat(Qt::PlainText);

        auto* numberLabel = new QLabel(QString::number(number), inside);
        numberLabel->setBuddy(row.prize);
        grid->addWidget(numberLabel, static_cast<int>(i) + 2, 0);
        grid->addWidget(row.pages, static_cast<int>(i) + 2, 1, 1, 2);
        grid->addWidget(row.verdict, static_cast<int>(i) + 2, 3);

        connect(row.prize, &QComboBox::editTextChanged, this, &ListEditor::Refresh);
        connect(row.digits, &QLineEdit::textChanged, this, &ListEditor::Refresh);
        connect(row.rewrite, &QPushButton::clicked, this, [this, i] { Rewrite(rows_[i]); });
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 4);
    grid->setRowStretch(static_cast<int>(matcher::MostEntries) + 2, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    whole->addWidget(status_);

    // Plain buttons, not a button box, which makes Save the default button:
    // Enter in a field must not save or close behind the user's back.
    auto* save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("save"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {save, close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(save, &QPushButton::clicked, this, &ListEditor::Save);
    connect(close, &QPushButton::clicked, this, &ListEditor::reject);
    whole->addLayout(buttons);
    // Room for every row and a verdict of two lines beside each.
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(QString(64, u'字')), metrics.lineSpacing() * 44);

    connect(title_, &QLineEdit::textChanged, this, &ListEditor::Refresh);
    title_->setText(Text(draft.title));
    for (std::size_t i = 0; i < rows_.size() && i < draft.rows.size(); ++i) {
        Show(rows_[i], draft.rows[i]);
    }
    saved_ = Draft();
    Refresh();
    title_->setFocus();
}

void ListEditor::Show(Row& row, const list::DraftRow& content) {
    row.record = content.asRead;
    if (content.asRead) {
        row.asRead->setText(Text(list::Quoted(*content.asRead)));
        row.asRead->setCursorPosition(0);
        row.pages->setCurrentIndex(1);
    } else {
        row.prize->setEditText(Text(content.prize));
        row.digits->setText(Text(content.digits));
        row.pages->setCurrentIndex(0);
    }
}

void ListEditor::Rewrite(Row& row) {
    Show(row, list::Mended(*row.record));
    Refresh();
    row.prize->setFocus();
}

list::ListDraft ListEditor::Draft() const {
    list::ListDraft draft{Text(title_->text()), {}};
    for (const Row& row : rows_) {
        if (row.record) {
            draft.rows.push_back({{}, {}, row.record});
        } else {
            draft.rows.push_back({Text(row.prize->currentText()), Text(row.digits->text()), {}});
        }
    }
    // Blank rows at the end are no part of the list, only room to type.
    while (!draft.rows.empty() && draft.rows.back().IsBlank()) draft.rows.pop_back();
    return draft;
}

void ListEditor::Refresh() {
    const list::ListDraft draft = Draft();
    // Only what the form can write goes to the check, as the loader would read it.
    std::vector<std::u16string> entries;
    std::vector<std::optional<std::size_t>> entryOfRow(rows_.size());
    std::vector<std::optional<std::string>> problems(rows_.size());
    for (std::size_t i = 0; i < draft.rows.size(); ++i) {
        if (draft.rows[i].IsBlank()) continue;
        problems[i] = list::RowProblem(draft.rows[i]);
        if (problems[i]) continue;
        entryOfRow[i] = entries.size();
        entries.push_back(draft.rows[i].Record());
    }
    const list::ListVerdict verdict = list::JudgeList(draft.title, entries);

    QString titleText;
    for (const list::DraftProblem& problem : list::ProblemsOf(draft)) {
        if (!problem.row) titleText = Text(problem.text);
    }
    const list::NeverWinReason titleReason = verdict.title.reason;
    if (titleText.isEmpty() && titleReason != list::NeverWinReason::None) {
        const bool swallows = titleReason == list::NeverWinReason::QuoteLeftOpen ||
                              titleReason == list::NeverWinReason::TitleLooksLikeAnEntry;
        titleText = (swallows ? NeverWins : Mistake) + Text(verdict.title.explanation);
    }
    titleVerdict_->setText(titleText);
    title_->setAccessibleDescription(titleText);

    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const QString count = row.digits->text().isEmpty()
                                  ? QString()
                                  : QStringLiteral("%1 桁").arg(row.digits->text().size());
        row.count->setText(count);
        QString text;
        if (row.record) {
            text = QStringLiteral(
                "そのまま保存する記録です（「書き直す」で賞の名前と数字に"
                "分けられます）。");
        }
        if (problems[i]) {
            text += Text(*problems[i]);
        } else if (entryOfRow[i]) {
            const list::RecordVerdict& entry = verdict.entries[*entryOfRow[i]];
            if (entry.reason != list::NeverWinReason::None) {
                text += (entry.WinsWrongly() ? Mistake : NeverWins) + Text(entry.explanation);
            } else if (entry.hiddenBy) {
                const std::size_t winner = *entry.hiddenBy;
                const std::size_t winnerRow = static_cast<std::size_t>(
                    std::find(entryOfRow.begin(), entryOfRow.end(), winner) - entryOfRow.begin());
                text += NeverWins + QStringLiteral(
                                        "番号が %1 で終わるはがきは、どれも先に %2 件目で"
                                        "「%3」の当たりになります。")
                                        .arg(Text(entry.digits))
                                        .arg(winnerRow + 1)
                                        .arg(Text(verdict.entries[winner].prizeName));
            } else {
                text += WinsText(entry);
            }
        }
        row.verdict->setText(text);
        QFont font = row.verdict->font();
        font.setBold(!text.isEmpty() && !(entryOfRow[i] && verdict.entries[*entryOfRow[i]].Wins()));
        row.verdict->setFont(font);
        // A screen reader says the count and the verdict with the field.
        const QString described = count.isEmpty() ? text : count + QStringLiteral("。") + text;
        row.digits->setAccessibleDescription(described);
        row.prize->lineEdit()->setAccessibleDescription(text);
        row.asRead->setAccessibleDescription(text);
    }
}

bool ListEditor::Save() {
    const list::ListDraft draft = Draft();
    const std::vector<list::DraftProblem> problems = list::ProblemsOf(draft);
    if (!problems.empty()) {
        QString text = QStringLiteral("このままでは保存できません。\n");
        for (const list::DraftProblem& problem : problems) {
            text += (problem.row ? QStringLiteral("%1 件目: ").arg(*problem.row + 1)
                                 : QStringLiteral("題名: ")) +
                    Text(problem.text) + u'\n';
        }
        AskOrTell(this, QMessageBox::Warning, text, {QStringLiteral("OK")});
        const list::DraftProblem& first = problems.front();
        if (first.row) {
            Row& row = rows_[*first.row];
            if (row.record) {
                row.rewrite->setFocus();
            } else if (row.prize->currentText().isEmpty() || !row.digits->text().isEmpty()) {
                row.prize->setFocus();
            } else {
                row.digits->setFocus();
            }
        } else {
            title_->setFocus();
        }
        return false;
    }

    const list::DraftEntries entries = list::EntriesOf(draft);
    const list::ListVerdict verdict = list::JudgeList(draft.title, entries.entries);
    QStringList losers;
    if (verdict.title.reason != list::NeverWinReason::None) losers << QStringLiteral("題名");
    for (std::size_t i = 0; i < entries.entries.size(); ++i) {
        if (!verdict.entries[i].Wins())
            losers << QStringLiteral("%1 件目").arg(entries.rows[i] + 1);
    }
    QString question;
    if (!losers.isEmpty()) {
        question = QStringLiteral(
                       "確かめた結果、直すところのある記録があります（%1）。"
                       "このまま保存しますか？")
                       .arg(losers.join(QStringLiteral("、")));
    } else if (entries.entries.empty()) {
        question = QStringLiteral(
            "当選番号が 1 件もないので、どの番号も当たりになりません。"
            "このまま保存しますか？");
    }
    if (!question.isEmpty() &&
        AskOrTell(this, QMessageBox::Question, question,
                  {QStringLiteral("保存する"), QStringLiteral("保存しない")}) != 0) {
        return false;
    }

    const std::string bytes = list::FileText(draft);
    const SaveOutcome outcome =
        SaveListFile(place_.saveTo, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                     place_.soundsFrom);
    status_->setText(outcome.saved ? outcome.message : QString());
    if (!outcome.saved) {
        AskOrTell(this, QMessageBox::Critical, outcome.message, {QStringLiteral("OK")});
        return false;
    }
    saved_ = draft;
    return true;
}

void ListEditor::reject() {
    if (Draft() != saved_ &&
        AskOrTell(this, QMessageBox::Question,
                  QStringLiteral("保存していない変更があります。保存せずに閉じますか？"),
                  {QStringLiteral("保存せずに閉じる"), QStringLiteral("戻る")}) != 0) {
        return;
    }
    QDialog::reject();
}

}  // namespace editor
