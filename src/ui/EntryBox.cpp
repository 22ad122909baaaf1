#include "ui/EntryBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>

namespace ui {

// Holds an edit to at most UserEditLimit characters, or to the length the
// text had before the edit when the program had set it longer. Whatever
// does not fit is dropped from the end of the inserted text, as a Windows
// edit box does with its text limit.
class EditLengthLimit : public QValidator {
public:
    EditLengthLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    State validate(QString& input, int& pos) const override {
        const int allowed = std::max(limit_, lengthBefore);
        const int excess = static_cast<int>(input.size()) - allowed;
        if (excess > 0) {
            const int start = std::max(0, pos - excess);
            input.remove(start, excess);
            pos = start;
        }
        return Acceptable;
    }

    int lengthBefore = 0;

private:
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
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { limit_->lengthBefore = static_cast<int>(text.size()); });
}

void EntryBox::SetProgramText(const QString& text) {
    // setText runs the validator too; the program's text may be of any length.
    limit_->lengthBefore = static_cast<int>(text.size());
    setText(text);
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

void EntryBox::RaiseKeyPress(char16_t code) {
    auto KeyAscii = static_cast<std::int16_t>(code);
    onKeyPress_(KeyAscii);
    if (KeyAscii == 0) return;
    const auto kept = static_cast<char16_t>(KeyAscii);
    if (kept == u'\b') {
        backspace();
    } else if (kept >= 0x20) {
        insert(QString(QChar(kept)));
    }
}

}  // namespace ui
