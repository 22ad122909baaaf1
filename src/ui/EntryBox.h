// The entry box Text1. Every character the user types, and every character an
// input method commits, goes to the key-press handler, and the box never takes
// it itself: what the box shows is set by the program. Keys without a
// character (Delete, arrows, Home, End) edit the box directly.
// The box takes no input method, so a digit acts the moment it is typed even
// with a Japanese input method switched on, instead of waiting in a preedit.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <functional>

namespace ui {

class EditLengthLimit;

class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    // The box never takes a character itself, so the handler's KeyAscii is
    // its own copy.
    using KeyPressHandler = std::function<void(std::int16_t KeyAscii)>;
    // No edit of the user's (typing, paste, drop, replacing a selection)
    // makes the text longer than this, or than it was when it was longer.
    static constexpr int UserEditLimit = 6;

    EntryBox(KeyPressHandler onKeyPress, QWidget* parent);

    // Text set by the program is never cut to the limit. The newest digit
    // is at its start, which stays in view however long the text is.
    void SetProgramText(const QString& text);

    // Both say the box takes no input-method text: QWidget::event answers
    // query events through the first, QInputMethod::queryFocusObject finds
    // the second by name through the meta-object.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void RaiseKeyPress(char16_t code);

    KeyPressHandler onKeyPress_;
    EditLengthLimit* limit_;
};

}  // namespace ui
