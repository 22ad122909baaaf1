// The entry box alone: which keys reach the handler and what the box then
// shows, input-method commits, that it takes no input method, the user's own
// editing, and the view of long text inside the main window.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ClipboardGuard.h"
#include "Form1Harness.h"
#include "InkBounds.h"
#include "ui/EntryBox.h"
#include "ui/ErrorReport.h"

using ui::EntryBox;

namespace {

struct KeyStroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

constexpr char ListFile[] =
    "令和8年 当選番号\r\n"
    "一等 455756\r\n";

enum class Edit { Type, Paste, Drop };

// The runs of adjacent columns holding ink in area, from the left: one a
// glyph wherever glyphs stand apart.
std::vector<std::pair<int, int>> InkColumnRuns(const QImage& image, const QRect& area) {
    std::vector<std::pair<int, int>> runs;
    for (int x = area.left(); x <= area.right(); ++x) {
        if (DarkBounds(image, QRect(x, area.top(), 1, area.height())).isEmpty()) continue;
        if (!runs.empty() && runs.back().second == x - 1) {
            runs.back().second = x;
        } else {
            runs.emplace_back(x, x);
        }
    }
    return runs;
}

}  // namespace

Q_DECLARE_METATYPE(QList<KeyStroke>)
Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(Edit)

class EntryBoxTest : public Form1Harness {
    Q_OBJECT

private slots:
    void cleanup() { Finish(); }

    // The entry box alone, with a handler that records each code.
    void keyRouting_data() {
        QTest::addColumn<QList<KeyStroke>>("keys");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("textAfter");  // the box starts with "12", cursor at the end

        const auto none = Qt::NoModifier;
        const auto ctrl = Qt::ControlModifier;
        auto one = [](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
            return QList<KeyStroke>{{key, modifiers, text}};
        };
        QTest::newRow("digit") << one(Qt::Key_5, none, "5") << QList<int>{53} << "12";
        QTest::newRow("keypad digit")
            << one(Qt::Key_5, Qt::KeypadModifier, "5") << QList<int>{53} << "12";
        QTest::newRow("letter") << one(Qt::Key_A, none, "a") << QList<int>{97} << "12";
        QTest::newRow("shifted letter")
            << one(Qt::Key_A, Qt::ShiftModifier, "A") << QList<int>{65} << "12";
        QTest::newRow("Enter") << one(Qt::Key_Return, none, "\r") << QList<int>{13} << "12";
        QTest::newRow("keypad Enter")
            << one(Qt::Key_Enter, Qt::KeypadModifier, "\r") << QList<int>{13} << "12";
        QTest::newRow("Backspace") << one(Qt::Key_Backspace, none, "\b") << QList<int>{8} << "12";
        QTest::newRow("Escape") << one(Qt::Key_Escape, none, "\x1b") << QList<int>{27} << "12";
        QTest::newRow("Tab") << one(Qt::Key_Tab, none, "\t") << QList<int>{9} << "12";
        QTest::newRow("Ctrl+A as X11 sends it")
            << one(Qt::Key_A, ctrl, "\x01") << QList<int>{1} << "12";
        QTest::newRow("Ctrl+V with a plain letter text")
            << one(Qt::Key_V, ctrl, "v") << QList<int>{22} << "12";
        QTest::newRow("Ctrl+Space, often the input-method toggle, is no character")
            << one(Qt::Key_Space, ctrl, " ") << QList<int>{} << "12";
        QTest::newRow("Ctrl+Z without text") << one(Qt::Key_Z, ctrl, "") << QList<int>{26} << "12";
        QTest::newRow("full-width digit is a signed 16-bit code")
            << one(Qt::Key_unknown, none, "５") << QList<int>{0xFF15 - 0x10000} << "12";
        QTest::newRow("Delete edits the box")
            << QList<KeyStroke>{{Qt::Key_Home, none, ""}, {Qt::Key_Delete, none, "\x7f"}}
            << QList<int>{} << "2";
        QTest::newRow("arrows, Home and End move the cursor")
            << QList<KeyStroke>{{Qt::Key_Left, none, ""},
                                {Qt::Key_Home, none, ""},
                                {Qt::Key_End, none, ""},
                                {Qt::Key_Right, none, ""}}
            << QList<int>{} << "12";
        QTest::newRow("Alt+letter is no character")
            << one(Qt::Key_X, Qt::AltModifier, "x") << QList<int>{} << "12";
    }

    void keyRouting() {
        QFETCH(QList<KeyStroke>, keys);
        QFETCH(QList<int>, codes);
        QFETCH(QString, textAfter);

        QList<int> seen;
        QWidget window;
        EntryBox box([&](std::int16_t KeyAscii) { seen << KeyAscii; }, &window);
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
        EntryBox box([&](std::int16_t KeyAscii) { seen << KeyAscii; }, nullptr);
        QInputMethodEvent event;
        event.setCommitString(committed);
        QApplication::sendEvent(&box, &event);
        QCOMPARE(seen, codes);
        QCOMPARE(box.text(), QString());
    }

    // With a Japanese input method switched on, a digit must reach the
    // handler as it is typed instead of waiting in a preedit for Enter. An
    // input method asks the focused box in one of two ways; both must hear
    // that it takes no input-method text, and the digits-only hints.
    void focusedBoxTakesNoInputMethod() {
        MakeFolderWithList(ListFile);
        QVERIFY(Start());
        EntryBox* box = Text1();
        QCOMPARE(QGuiApplication::focusObject(), box);
        QVERIFY(!box->testAttribute(Qt::WA_InputMethodEnabled));
        const Qt::InputMethodHints digitsOnly = Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText;

        // As QInputMethodPrivate::objectAcceptsInputMethod asks.
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        QApplication::sendEvent(box, &query);
        QCOMPARE(query.value(Qt::ImEnabled), QVariant(false));
        QCOMPARE(Qt::InputMethodHints(query.value(Qt::ImHints).toInt()) & digitsOnly, digitsOnly);

        // As input-method plugins ask through QInputMethod.
        QCOMPARE(QInputMethod::queryFocusObject(Qt::ImEnabled, QVariant()), QVariant(false));
        QCOMPARE(
            Qt::InputMethodHints(QInputMethod::queryFocusObject(Qt::ImHints, QVariant()).toInt()) &
                digitsOnly,
            digitsOnly);
    }

    // The matcher shows the newest digit first. Here it is a wide 8 before
    // narrow 1s, so the leftmost glyph in view tells which end is shown.
    void newestDigitStaysInView_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("one digit") << 1;
        QTest::newRow("six digits, the longest number") << 6;
        QTest::newRow("seven digits") << 7;
        QTest::newRow("eight digits") << 8;
        QTest::newRow("ten digits") << 10;
        QTest::newRow("forty digits") << 40;
    }

    void newestDigitStaysInView() {
        QFETCH(int, length);
        MakeFolderWithList(ListFile);
        QVERIFY(Start());
        EntryBox* box = Text1();
        box->clearFocus();  // no cursor in the pictures
        const qreal ratio = box->devicePixelRatioF();
        const int frame =
            qRound(box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) * ratio);
        const auto glyphs = [&](const QString& text) {
            box->SetProgramText(text);
            const QImage image = box->grab().toImage();
            return InkColumnRuns(image, image.rect().adjusted(frame, frame, -frame, -frame));
        };
        const auto eight = glyphs(QStringLiteral("8"));
        const auto one = glyphs(QStringLiteral("1"));
        QCOMPARE(eight.size(), 1u);
        QCOMPARE(one.size(), 1u);

        const auto runs = glyphs(u'8' + QString(length - 1, u'1'));
        QVERIFY(!runs.empty());
        const int insideLeft = frame;
        const int insideRight = qRound(box->width() * ratio) - 1 - frame;
        qInfo("scale %g: %zu glyphs in view, the first at columns %d-%d, inside %d-%d", ratio,
              runs.size(), runs.front().first, runs.front().second, insideLeft, insideRight);
        // The first glyph is the whole 8, clear of the frame.
        QVERIFY(runs.front().first > insideLeft);
        QCOMPARE(runs.front().second - runs.front().first,
                 eight.front().second - eight.front().first);
        if (length <= EntryBox::UserEditLimit) {
            // The whole number, right-aligned as it always was.
            QCOMPARE(runs.size(), static_cast<std::size_t>(length));
            QCOMPARE(runs.back().second, (length == 1 ? eight : one).front().second);
        }
    }

    // Every edit of the user's is held to six characters, or to the text's
    // own length where the program set it longer.
    void userEditsAreHeldToSixCharacters_data() {
        QTest::addColumn<QString>("programText");
        QTest::addColumn<int>("selectionStart");  // the cursor when nothing is selected
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<int>("deletesFirst");  // Delete keys before the edit
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");

        QTest::newRow("typing into six characters adds nothing")
            << "123456" << 6 << 0 << 0 << Edit::Type << "7"
            << "123456";
        QTest::newRow("paste over a selected character replaces it")
            << "123456" << 0 << 1 << 0 << Edit::Paste << "9"
            << "923456";
        QTest::newRow("paste into an empty box is cut from its end")
            << "" << 0 << 0 << 0 << Edit::Paste << "12345678"
            << "123456";
        QTest::newRow("paste in the middle keeps the text after it")
            << "1256" << 2 << 0 << 0 << Edit::Paste << "3478"
            << "123456";
        QTest::newRow("paste over all of eight program digits")
            << "12345678" << 0 << 8 << 0 << Edit::Paste << "abcdefghij"
            << "abcdef";
        QTest::newRow("paste over all of eight program digits that repeats them")
            << "12345678" << 0 << 8 << 0 << Edit::Paste << "12345678901"
            << "123456";
        QTest::newRow("paste over two of eight program digits adds nothing")
            << "12345678" << 0 << 2 << 0 << Edit::Paste << "abcdefghij"
            << "345678";
        QTest::newRow("paste over two of seven program digits fits one")
            << "1234567" << 5 << 2 << 0 << Edit::Paste << "abc"
            << "12345a";
        QTest::newRow("paste after deleting one of eight program digits adds nothing")
            << "12345678" << 0 << 0 << 1 << Edit::Paste << "abc"
            << "2345678";
        QTest::newRow("paste after deleting two of eight program digits adds nothing")
            << "12345678" << 0 << 0 << 2 << Edit::Paste << "9"
            << "345678";
        QTest::newRow("paste after deleting three of eight program digits fits one")
            << "12345678" << 0 << 0 << 3 << Edit::Paste << "abc"
            << "a45678";
        QTest::newRow("half a surrogate pair is never pasted")
            << "12345" << 5 << 0 << 0 << Edit::Paste << "😀"
            << "12345";
        QTest::newRow("drop into an empty box is cut from its end")
            << "" << 0 << 0 << 0 << Edit::Drop << "98765432"
            << "987654";
        QTest::newRow("paste onto seven program digits neither grows nor cuts them")
            << "1234567" << 7 << 0 << 0 << Edit::Paste << "8"
            << "1234567";
        QTest::newRow("drop onto eight program digits adds nothing")
            << "12345678" << 8 << 0 << 0 << Edit::Drop << "9"
            << "12345678";
    }

    void userEditsAreHeldToSixCharacters() {
        QFETCH(QString, programText);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(int, deletesFirst);
        QFETCH(Edit, edit);
        QFETCH(QString, inserted);
        QFETCH(QString, after);

        ClipboardGuard clipboard;
        QWidget window;
        // Typing never reaches the box, whatever the handler does.
        EntryBox box([](std::int16_t) {}, &window);
        box.resize(200, 40);
        window.show();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box.SetProgramText(programText);
        box.setCursorPosition(selectionStart);
        if (selectionLength > 0) box.setSelection(selectionStart, selectionLength);
        for (int i = 0; i < deletesFirst; ++i) QTest::keyClick(&box, Qt::Key_Delete);

        switch (edit) {
            case Edit::Type:
                QTest::keyClicks(&box, inserted);
                break;
            case Edit::Paste:
                QGuiApplication::clipboard()->setText(inserted);
                QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
                break;
            case Edit::Drop: {
                QMimeData data;
                data.setText(inserted);
                const QPoint at = box.rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&box, &enter);
                QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&box, &move);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&box, &drop);
                break;
            }
        }
        QCOMPARE(box.text(), after);
    }
};

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    EntryBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EntryBoxTest.moc"
