#include "ui/EntryBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>
#include <utility>

namespace ui {

// Holds every edit of the user's (typing, paste, drop, replacing a selection)
// to UserEditLimit characters, as a Windows edit box does with its text
// limit: the text the edit inserts is cut from its end to what fits beside
// the text it keeps, and inserts nothing when that is already at the limit.
// Text the program set longer is so never cut, and never grows.
class EditLengthLimit : public QValidator {
public:
    // The box as it was before the edit being validated.
    struct Before {
        QString text;
        int selectionStart = 0;
        int selectionEnd = 0;
    };

    EditLengthLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    State validate(QString& input, int& pos) const override {
        const Edit edit = EditFrom(input);
        const int kept = static_cast<int>(before.text.size()) - (edit.end - edit.start);
        int room = std::max(0, limit_ - kept);
        if (edit.inserted.size() <= room) return Acceptable;
        // Half a surrogate pair is no character.
        if (room > 0 && edit.inserted.at(room - 1).isHighSurrogate()) --room;
        input = before.text.left(edit.start) + edit.inserted.left(room) + before.text.mid(edit.end);
        pos = edit.start + room;
        return Acceptable;
    }

    Before before;

private:
    // before.text[start, end) replaced by inserted gives the edited text.
    struct Edit {
        int start;
        int end;
        QString inserted;
    };

    Edit EditFrom(const QString& edited) const {
        const QString& text = before.text;
        const auto size = static_cast<int>(text.size());
        const auto editedSize = static_cast<int>(edited.size());
        // An insertion at the selection or the cursor, as typing and pasting make.
        const int start = before.selectionStart;
        const int end = before.selectionEnd;
        if (editedSize >= start + (size - end) &&
            edited.startsWith(QStringView(text).left(start)) &&
            edited.endsWith(QStringView(text).mid(end))) {
            return {start, end, edited.mid(start, editedSize - start - (size - end))};
        }
        // Anything else (a drop elsewhere, a deletion): the part that differs.
        int prefix = 0;
        while (prefix < std::min(size, editedSize) && text[prefix] == edited[prefix]) ++prefix;
        int suffix = 0;
        while (suffix < std::min(size, editedSize) - prefix &&
               text[size - 1 - suffix] == edited[editedSize - 1 - suffix]) {
            ++suffix;
        }
        return {prefix, size - suffix, edited.mid(prefix, editedSize - prefix - suffix)};
    }

    int limit_;
};

namespace {

// The characters a key produces, as a Windows key-press event would see them:
// Ctrl+letter gives 1 to 26 on every platform; Delete and Alt combinations give none.
QString CharactersOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (event.key() == Qt::Key_Delete || (modifiers & Qt::AltModifier)) return {};
    if (modifiers & Qt::ControlModifier) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
            return QString(QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1)));
        }
        const QString text = event.text();
        if (text.size() == 1 && text.at(0).unicode() < 0x20) return text;
        return {};
    }
    return event.text();
}

}  // namespace

EntryBox::EntryBox(KeyPressHandler onKeyPress, QWidget* parent)
    : QLineEdit(parent),
      onKeyPress_(std::move(onKeyPress)),
      limit_(new EditLengthLimit(UserEditLimit, this)) {
    setValidator(limit_);
    // A Windows numeric box with its input method disabled: digits reach the
    // key handler as typed. The attribute alone is not enough, as QLineEdit
    // still answers that it takes input-method text; see inputMethodQuery.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    // Qt validates an edit before it signals it, so these keep the state before the next edit.
    const auto remember = [this]() {
        limit_->before = {text(), hasSelectedText() ? selectionStart() : cursorPosition(),
                          hasSelectedText() ? selectionEnd() : cursorPosition()};
    };
    connect(this, &QLineEdit::textChanged, this, remember);
    connect(this, &QLineEdit::cursorPositionChanged, this, remember);
    connect(this, &QLineEdit::selectionChanged, this, remember);
}

void EntryBox::SetProgramText(const QString& text) {
    // setText runs the validator too, but the limit is the user's only: the
    // program's text may be of any length.
    setValidator(nullptr);
    setText(text);
    setValidator(limit_);
    // The newest digit is the text's start. Six digits fit the box as they are,
    // shown from the cursor at the end; longer text is shown from its start.
    if (text.size() > UserEditLimit) setCursorPosition(0);
}

QVariant EntryBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    return inputMethodQuery(query, QVariant());
}

QVariant EntryBox::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query, std::move(argument));
}

bool EntryBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!CharactersOf(*key).isEmpty()) {
            // Tab is a character here, not focus navigation, and no shortcut takes a character.
            if (event->type() == QEvent::KeyPress) keyPressEvent(key);
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void EntryBox::keyPressEvent(QKeyEvent* event) {
    const QString characters = CharactersOf(*event);
    if (characters.isEmpty()) {
        // An Alt combination never types into the box, as on Windows.
        if ((event->modifiers() & Qt::AltModifier) && !event->text().isEmpty()) {
            event->ignore();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    for (QChar character : characters) RaiseKeyPress(character.unicode());
}

void EntryBox::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent preeditOnly(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&preeditOnly);
    for (QChar character : committed) RaiseKeyPress(character.unicode());
    event->accept();
}

void EntryBox::RaiseKeyPress(char16_t code) { onKeyPress_(static_cast<std::int16_t>(code)); }

}  // namespace ui
