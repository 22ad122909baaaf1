// The list form: the year's title and up to twelve rows of a prize name and
// its digits. Every change is judged at once by the list check (the same
// rules as `pikarin --check`) and the verdict stands beside its row. A record
// the form cannot show as a prize and digits stays as its text, flagged,
// until the user rewrites it. Save writes the file the form was given, only
// once the form itself has nothing to object to, and a list the check
// rejects only after the user confirms.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "list/ListDraft.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QStackedWidget;

namespace editor {

struct ListPlace {
    // The file the list was read from; empty for a new list.
    QString readFrom;
    // The file Save writes.
    QString saveTo;
    // A folder whose sounds go beside saveTo when they are missing there.
    QString soundsFrom;
};

class ListEditor : public QDialog {
    Q_OBJECT
public:
    ListEditor(const ListPlace& place, const list::ListDraft& draft, QWidget* parent = nullptr);

    // What the fields hold now.
    list::ListDraft Draft() const;
    // Saves as the Save button does, asking what it must ask; whether it saved.
    bool Save();

    void reject() override;

private:
    struct Row {
        QStackedWidget* pages;
        QComboBox* prize;
        QLineEdit* digits;
        QLabel* count;
        QLineEdit* asRead;
        QPushButton* rewrite;
        QLabel* verdict;
        std::optional<std::u16string> record;
    };

    void AddRow(int index);
    void Show(Row& row, const list::DraftRow& content);
    void Refresh();
    void Rewrite(Row& row);

    ListPlace place_;
    QLineEdit* title_;
    QLabel* titleVerdict_;
    std::vector<Row> rows_;
    QLabel* status_;
    list::ListDraft saved_;
};

}  // namespace editor
