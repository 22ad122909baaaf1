#include "list/ListDraft.h"

#include <algorithm>

#include "list/ListLoader.h"
#include "matcher/Entry.h"
#include "runtime/Strings.h"
#include "runtime/TextDecoding.h"

namespace list {
namespace {

// What the loader drops at either end of a record.
bool IsLoaderBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool HasLineEnd(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// Whether the loader reads the text back only from inside quotes.
bool NeedsQuotes(std::u16string_view text) {
    return text.empty() || text.front() == u'"' || IsLoaderBlank(text.front()) ||
           IsLoaderBlank(text.back()) || text.find_first_of(u",\r\n") != std::u16string_view::npos;
}

// The record as a line of the file holds it; nothing when no line can: the
// loader's quotes cannot hold a quote.
std::optional<std::u16string> InFile(std::u16string_view record) {
    if (!NeedsQuotes(record)) return std::u16string(record);
    if (record.find(u'"') != std::u16string_view::npos) return std::nullopt;
    return u"\"" + std::u16string(record) + u"\"";
}

std::optional<std::string> Unwritable(std::u16string_view record) {
    if (record.size() > matcher::LongestRecord) {
        return "記録が " + std::to_string(record.size()) + " 文字あります。1 つの記録は " +
               std::to_string(matcher::LongestRecord) + " 文字までです。短くしてください。";
    }
    if (!InFile(record)) {
        return "「\"」で始まる記録と、「,」か改行と「\"」の両方がある記録は、ファイルに"
               "書けません。「\"」を消してください。";
    }
    return std::nullopt;
}

const char16_t* const Separators = u" \u3000\u00A0\t-\u2010\u2212\uFF0D\u30FC";

bool IsSeparator(char16_t c) {
    return std::u16string_view(Separators).find(c) != std::u16string_view::npos;
}

// "三等 7" of "三等 7 3": digits meant as part of the number, a blank among
// them, which 書き直す joins; shown as a prize, the mistake would stay.
bool EndsInDigits(std::u16string_view prize) {
    const std::size_t blank = prize.find_last_of(u" \u3000\u00A0\t");
    if (blank == std::u16string_view::npos || blank + 1 == prize.size()) return false;
    for (const char16_t c : prize.substr(blank + 1)) {
        if (!matcher::IsEntryDigit(c) && !matcher::IsFullWidthDigit(c)) return false;
    }
    return true;
}

}  // namespace

std::u16string DraftRow::Record() const {
    if (asRead) return *asRead;
    return matcher::MakeEntry(prize, digits);
}

std::optional<std::string> RowProblem(const DraftRow& row) {
    if (row.asRead) return Unwritable(*row.asRead);
    if (row.prize.empty()) return "賞の名前を入力してください（例:「一等」）。";
    if (row.digits.empty()) return "当選番号の数字を入力してください。";
    for (const char16_t c : row.digits) {
        if (!matcher::IsEntryDigit(c)) return "数字は半角の 0〜9 だけを入力してください。";
    }
    if (IsLoaderBlank(row.prize.front()) || IsLoaderBlank(row.prize.back())) {
        return "賞の名前の前後の空白を消してください。";
    }
    if (row.prize.front() == u'"' || row.prize.find(u',') != std::u16string::npos ||
        HasLineEnd(row.prize)) {
        return "賞の名前に「,」や改行は使えません。名前の先頭にも「\"」は使えません。";
    }
    return Unwritable(row.Record());
}

ListDraft DraftOf(const std::u16string& title, const std::vector<std::u16string>& entries) {
    ListDraft draft{title, {}};
    for (const std::u16string& entry : entries) {
        const matcher::EntryParts parts = matcher::SplitEntry(entry);
        DraftRow row{std::u16string(parts.writtenPrize), std::u16string(parts.digits),
                     std::nullopt};
        if (row.Record() != entry || RowProblem(row) || EndsInDigits(row.prize)) {
            row = DraftRow{{}, {}, entry};
        }
        draft.rows.push_back(std::move(row));
    }
    return draft;
}

std::vector<DraftProblem> ProblemsOf(const ListDraft& draft) {
    std::vector<DraftProblem> problems;
    if (draft.title.empty()) {
        problems.push_back(
            {std::nullopt, "題名を入力してください（例:「令和9年 年賀はがき当選番号」）。"});
    } else if (std::optional<std::string> why = Unwritable(draft.title)) {
        problems.push_back({std::nullopt, *std::move(why)});
    }
    std::size_t entries = 0;
    for (std::size_t i = 0; i < draft.rows.size(); ++i) {
        if (draft.rows[i].IsBlank()) continue;
        if (std::optional<std::string> why = RowProblem(draft.rows[i])) {
            problems.push_back({i, *std::move(why)});
        }
        if (++entries == matcher::MostEntries + 1) {
            problems.push_back(
                {i, "当選番号は " + std::to_string(matcher::MostEntries) + " 件までです。"});
        }
    }
    return problems;
}

DraftEntries EntriesOf(const ListDraft& draft) {
    DraftEntries result;
    for (std::size_t i = 0; i < draft.rows.size(); ++i) {
        if (draft.rows[i].IsBlank()) continue;
        result.entries.push_back(draft.rows[i].Record());
        result.rows.push_back(i);
    }
    return result;
}

std::string FileText(const ListDraft& draft) {
    std::u16string text = InFile(draft.title).value_or(draft.title) + u'\n';
    for (const std::u16string& entry : EntriesOf(draft).entries) {
        text += InFile(entry).value_or(entry) + u'\n';
    }
    std::string bytes = runtime::ToUtf8(text);
    // A list of no Japanese character whose bytes are also Shift_JIS (ĸĳ is ﾄｸ)
    // would be read as Shift_JIS; the mark settles it. ASCII reads the same either way.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0; });
    if (!ascii && runtime::ChooseEncoding(bytes, true) != runtime::TextEncoding::Utf8) {
        bytes.insert(0, "\xEF\xBB\xBF");
    }
    return bytes;
}

DraftRow Mended(std::u16string_view record) {
    // A quote left open swallowed the lines after the first: those are no part of it.
    std::u16string_view line = record.substr(0, record.find_first_of(u"\r\n"));
    while (!line.empty() && (line.front() == u'"' || IsSeparator(line.front()))) {
        line.remove_prefix(1);
    }
    std::size_t start = line.size();
    std::size_t digitsStart = line.size();
    while (start > 0) {
        const char16_t c = line[start - 1];
        if (matcher::IsEntryDigit(c) || matcher::IsFullWidthDigit(c)) {
            digitsStart = --start;
        } else if (IsSeparator(c) || c == u'"') {
            --start;
        } else {
            break;
        }
    }
    DraftRow row;
    for (const char16_t c : line.substr(digitsStart)) {
        if (matcher::IsEntryDigit(c) || matcher::IsFullWidthDigit(c)) row.digits += c;
    }
    row.digits = matcher::HalfWidthDigits(row.digits);
    std::u16string_view prize = line.substr(0, row.digits.empty() ? line.size() : digitsStart);
    while (!prize.empty() && (IsSeparator(prize.back()) || prize.back() == u'"')) {
        prize.remove_suffix(1);
    }
    row.prize = prize;
    return row;
}

}  // namespace list
