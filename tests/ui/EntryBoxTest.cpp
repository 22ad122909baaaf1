// The entry box alone, without Form1: which keys reach the handler and what
// the box then shows, input-method commits, and the user's own editing.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <cstdint>

#include "ClipboardGuard.h"
#include "ui/EntryBox.h"

using ui::EntryBox;

namespace {

struct KeyStroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

}  // namespace

Q_DECLARE_METATYPE(QList<KeyStroke>)
Q_DECLARE_METATYPE(QList<int>)

class EntryBoxTest : public QObject {
    Q_OBJECT

private slots:
    // The entry box alone, with a handler that records each code and leaves
    // it (keep) or swallows it.
    void keyRouting_data() {
        QTest::addColumn<QList<KeyStroke>>("keys");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("textAfter");  // the box starts with "12", cursor at the end

        const auto none = Qt::NoModifier;
        const auto ctrl = Qt::ControlModifier;
        auto one = [](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
            return QList<KeyStroke>{{key, modifiers, text}};
        };
        QTest::newRow("digit") << one(Qt::Key_5, none, "5") << false << QList<int>{53} << "12";
        QTest::newRow("keypad digit")
            << one(Qt::Key_5, Qt::KeypadModifier, "5") << false << QList<int>{53} << "12";
        QTest::newRow("letter") << one(Qt::Key_A, none, "a") << false << QList<int>{97} << "12";
        QTest::newRow("shifted letter")
            << one(Qt::Key_A, Qt::ShiftModifier, "A") << false << QList<int>{65} << "12";
        QTest::newRow("Enter") << one(Qt::Key_Return, none, "\r") << false << QList<int>{13}
                               << "12";
        QTest::newRow("keypad Enter")
            << one(Qt::Key_Enter, Qt::KeypadModifier, "\r") << false << QList<int>{13} << "12";
        QTest::newRow("Backspace")
            << one(Qt::Key_Backspace, none, "\b") << false << QList<int>{8} << "12";
        QTest::newRow("Escape") << one(Qt::Key_Escape, none, "\x1b") << false << QList<int>{27}
                                << "12";
        QTest::newRow("Tab") << one(Qt::Key_Tab, none, "\t") << false << QList<int>{9} << "12";
        QTest::newRow("Ctrl+A as X11 sends it")
            << one(Qt::Key_A, ctrl, "\x01") << false << QList<int>{1} << "12";
        QTest::newRow("Ctrl+V with a plain letter text")
            << one(Qt::Key_V, ctrl, "v") << false << QList<int>{22} << "12";
        QTest::newRow("Ctrl+Space, often the input-method toggle, is no character")
            << one(Qt::Key_Space, ctrl, " ") << false << QList<int>{} << "12";
        QTest::newRow("Ctrl+Z without text")
            << one(Qt::Key_Z, ctrl, "") << false << QList<int>{26} << "12";
        QTest::newRow("full-width digit is a signed 16-bit code")
            << one(Qt::Key_unknown, none, "５") << false << QList<int>{0xFF15 - 0x10000} << "12";
        QTest::newRow("Delete edits the box")
            << QList<KeyStroke>{{Qt::Key_Home, none, ""}, {Qt::Key_Delete, none, "\x7f"}} << false
            << QList<int>{} << "2";
        QTest::newRow("arrows, Home and End move the cursor")
            << QList<KeyStroke>{{Qt::Key_Left, none, ""},
                                {Qt::Key_Home, none, ""},
                                {Qt::Key_End, none, ""},
                                {Qt::Key_Right, none, ""}}
            << false << QList<int>{} << "12";
        QTest::newRow("Alt+letter is no character")
            << one(Qt::Key_X, Qt::AltModifier, "x") << false << QList<int>{} << "12";
        QTest::newRow("a code left by the handler is inserted")
            << one(Qt::Key_7, none, "7") << true << QList<int>{55} << "127";
        QTest::newRow("a Backspace left by the handler erases")
            << one(Qt::Key_Backspace, none, "\b") << true << QList<int>{8} << "1";
    }

    void keyRouting() {
        QFETCH(QList<KeyStroke>, keys);
        QFETCH(bool, keep);
        QFETCH(QList<int>, codes);
        QFETCH(QString, textAfter);

        QList<int> seen;
        QWidget window;
        EntryBox box(
            [&](std::int16_t& KeyAscii) {
                seen << KeyAscii;
                if (!keep) KeyAscii = 0;
            },
            &window);
        QLineEdit neighbour(&window);  // Tab must not move the focus to it
        neighbour.move(0, 50);
        window.show();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box.SetProgramText(QStringLiteral("12"));
        for (const KeyStroke& key : keys) {
            QTest::sendKeyEvent(QTest::Click, &box, key.key, key.text, key.modifiers);
        }
        QCOMPARE(seen, codes);
        QCOMPARE(box.text(), textAfter);
        QCOMPARE(QApplication::focusWidget(), &box);
    }

    void inputMethodCommitsGoThroughTheHandler_data() {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("two digits, one call each") << "12" << QList<int>{49, 50};
        QTest::newRow("full-width digit") << "５" << QList<int>{0xFF15 - 0x10000};
    }

    void inputMethodCommitsGoThroughTheHandler() {
        QFETCH(QString, committed);
        QFETCH(QList<int>, codes);
        QList<int> seen;
        EntryBox box([&](std::int16_t& KeyAscii) { seen << KeyAscii, KeyAscii = 0; }, nullptr);
        QInputMethodEvent event;
        event.setCommitString(committed);
        QApplication::sendEvent(&box, &event);
        QCOMPARE(seen, codes);
        QCOMPARE(box.text(), QString());
    }

    // Paste and drop are the user's own editing: held to 6 characters, and
    // what does not fit is dropped from the end of the inserted text.
    void userEditingIsLimitedToSixCharacters_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("after");
        QTest::newRow("paste into an empty box") << "" << 0 << "12345678" << false << "123456";
        QTest::newRow("paste that fits") << "12" << 2 << "3456" << false << "123456";
        QTest::newRow("paste in the middle keeps the tail")
            << "1256" << 2 << "3478" << false << "123456";
        QTest::newRow("program text of 7 does not grow, and is not cut")
            << "1234567" << 7 << "8" << false << "1234567";
        QTest::newRow("drop into an empty box") << "" << 0 << "98765432" << true << "987654";
    }

    void userEditingIsLimitedToSixCharacters() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, inserted);
        QFETCH(bool, drop);
        QFETCH(QString, after);
        ClipboardGuard clipboard;
        QWidget window;
        EntryBox box([](std::int16_t& KeyAscii) { KeyAscii = 0; }, &window);
        box.resize(200, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box.SetProgramText(before);
        box.setCursorPosition(cursor);
        if (drop) {
            QMimeData data;
            data.setText(inserted);
            const QPoint at = box.rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&box, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&box, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&box, &drop);
        } else {
            QGuiApplication::clipboard()->setText(inserted);
            box.paste();  // what the context menu's Paste does
        }
        QCOMPARE(box.text(), after);
    }

    // Deleting from program text longer than 6 neither cuts it nor lets a
    // paste grow it back: the limit follows the text down to 6.
    void deletingFromLongProgramTextDoesNotCutItNorLetAPasteGrowIt() {
        ClipboardGuard clipboard;
        QWidget window;
        EntryBox box([](std::int16_t& KeyAscii) { KeyAscii = 0; }, &window);
        window.show();
        box.setFocus();
        box.SetProgramText(QStringLiteral("12345678"));
        box.setCursorPosition(0);
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.text(), QStringLiteral("2345678"));
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.text(), QStringLiteral("345678"));
        QGuiApplication::clipboard()->setText(QStringLiteral("9"));
        box.setCursorPosition(6);
        box.paste();
        QCOMPARE(box.text(), QStringLiteral("345678"));
    }
};

QTEST_MAIN(EntryBoxTest)
#include "EntryBoxTest.moc"
