// The year's list as the list form edits it: a title and rows of a prize name
// and its digits, turned into the text of a list file that the loader reads
// back as exactly the same records. A record the form cannot show as a prize
// and digits is kept as it was read and written back unchanged, never dropped.
// What each record will do is the list check's answer (list/ListCheck.h);
// this says only what the form itself cannot write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace list {

struct DraftRow {
    std::u16string prize;
    std::u16string digits;
    // A record the form cannot show as a prize and its digits (a quote left
    // open, a full-width blank, a comma inside ...), exactly as it was read.
    std::optional<std::u16string> asRead;

    // Neither a record nor anything typed: no entry in the file.
    bool IsBlank() const { return !asRead && prize.empty() && digits.empty(); }
    // The record the loader reads back for this row.
    std::u16string Record() const;

    friend bool operator==(const DraftRow&, const DraftRow&) = default;
};

struct ListDraft {
    std::u16string title;
    std::vector<DraftRow> rows;

    friend bool operator==(const ListDraft&, const ListDraft&) = default;
};

// A loaded list in the form's rows: an entry becomes a prize and digits when
// writing those back gives the same record and the form could have typed
// them; any other record is kept as read.
ListDraft DraftOf(const std::u16string& title, const std::vector<std::u16string>& entries);

// What the form cannot write as it stands; row is empty for the title.
struct DraftProblem {
    std::optional<std::size_t> row;
    // In Japanese (UTF-8): what is wrong and what to do.
    std::string text;
};
std::vector<DraftProblem> ProblemsOf(const ListDraft& draft);
// The same for one row that is not blank.
std::optional<std::string> RowProblem(const DraftRow& row);

// The entries the loader reads back from FileText, in list order with the
// blank rows left out, and the row each came from.
struct DraftEntries {
    std::vector<std::u16string> entries;
    std::vector<std::size_t> rows;
};
DraftEntries EntriesOf(const ListDraft& draft);

// The list file: UTF-8, one record a line, each line ended by LF. The
// byte-order mark only where the loader would otherwise read Shift_JIS.
// Only for a draft without problems.
std::string FileText(const ListDraft& draft);

// A guess at the prize and digits a record the form cannot show was meant to
// hold, for the user to mend ("三等　８４" gives 三等 and 84). Digits of
// either width separated by blanks or hyphens are joined; numbers separated by
// commas are not, the last one being taken as the digits.
DraftRow Mended(std::u16string_view record);

}  // namespace list
