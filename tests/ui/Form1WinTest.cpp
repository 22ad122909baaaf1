// A win typed into Form1's entry box: the win dialog over the main window,
// what both windows show while it is open, and the start over once it closes.
// The dialog's own keys, a second win and the clipboard are tested with the
// dialog and the announcement, and end to end.
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>
#include <utility>

#include "ClipboardGuard.h"
#include "Form1Harness.h"
#include "TempFolder.h"
#include "ui/EntryBox.h"
#include "ui/ErrorReport.h"
#include "ui/Form1.h"

using ui::EntryBox;
using ui::Form1;

namespace {

// 6 then 5 wins 三等.
constexpr char ListFile[] =
    "当選番号\r\n"
    "三等 56\r\n"
    "一等 123456\r\n";

// What the dialog and the main window showed while the dialog was open.
struct Seen {
    QPointer<QDialog> dialog;
    QString label2;
    QString text1;
    QString label4;
    QWindow* transientParent = nullptr;
};

// Counts the times a window is activated.
class ActivationCounter : public QObject {
public:
    explicit ActivationCounter(QWidget* window) : window_(window) {
        window_->installEventFilter(this);
    }
    ~ActivationCounter() override { window_->removeEventFilter(this); }
    int activated = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) ++activated;
        return false;
    }

private:
    QWidget* window_;
};

// Does something each time a window is activated, before the window itself
// hears of it.
class OnActivation : public QObject {
public:
    OnActivation(QWidget* window, std::function<void()> action)
        : window_(window), action_(std::move(action)) {
        window_->installEventFilter(this);
    }
    ~OnActivation() override { window_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) action_();
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> action_;
};

}  // namespace

class Form1WinTest : public Form1Harness {
    Q_OBJECT

private slots:
    void init() {
        MakeFolderWithList(ListFile);
        QVERIFY(Start());
    }
    void cleanup() { Finish(); }

    void winShowsThePrizeOverTheCompleteNumberUntilOk() {
        ClipboardGuard clipboard;
        // Keys reach Text1 through the main window while nothing blocks it.
        QTest::keyClick(form_->windowHandle(), Qt::Key_6);
        QCOMPARE(Text1()->text(), QStringLiteral("6"));

        QString text1AfterKey;
        QString label4AfterKey;
        const Seen seen = Win("5", [&](QDialog* dialog) {
            // The main window takes no key while the dialog is up.
            QTest::keyClick(form_->windowHandle(), Qt::Key_7);
            text1AfterKey = Text1()->text();
            label4AfterKey = Label4()->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")),
                              Qt::LeftButton);
        });

        QVERIFY2(seen.dialog, "no dialog was shown");
        QCOMPARE(seen.dialog->objectName(), QStringLiteral("Form2"));
        QCOMPARE(seen.label2, QStringLiteral("三等"));
        QCOMPARE(seen.text1, QStringLiteral("56"));
        QCOMPARE(seen.label4, QStringLiteral("3"));
        QCOMPARE(text1AfterKey, QStringLiteral("56"));
        QCOMPARE(label4AfterKey, QStringLiteral("3"));
        // Owned by the main window, which is what centres it there; its
        // transient, which is what a Wayland compositor places it by.
        QCOMPARE(seen.dialog->parentWidget(), form_.get());
        QCOMPARE(seen.transientParent, form_->windowHandle());

        QVERIFY(!seen.dialog->isVisible());
        QCOMPARE(Text1()->text(), QString());
        QCOMPARE(Label4()->text(), QStringLiteral("1"));
        // Every entry is live again: 6 is a partial match, not a miss.
        Type("6");
        QCOMPARE(Text1()->text(), QStringLiteral("6"));
        QCOMPARE(Label4()->text(), QStringLiteral("2"));
    }

    // A Wayland compositor activates the main window when it is clicked,
    // even while the dialog is open: the keys go back to the dialog, so Enter
    // closes it.
    void activatingTheMainWindowHandsTheKeysBackToTheDialog() {
        ClipboardGuard clipboard;
        ActivationCounter mainWindow(form_.get());
        const Seen seen = Win("65", [&](QDialog* dialog) {
            if (!QTest::qWaitForWindowActive(dialog)) return;
            const int before = mainWindow.activated;
            form_->activateWindow();
            QTRY_VERIFY(mainWindow.activated > before);
            QTRY_VERIFY(dialog->isActiveWindow());
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        });
        QVERIFY2(seen.dialog, "no dialog was shown");
        QVERIFY(!seen.dialog->isVisible());
        Type("6");
        QCOMPARE(Text1()->text(), QStringLiteral("6"));
    }

    // Where the compositor keeps the keyboard with the main window all the
    // same (mutter grants no hand-back after a click), Enter there still
    // reaches the dialog: it is pressed the moment the main window is
    // activated, before the hand-back can run.
    void enterInTheMainWindowClosesTheDialog() {
        ClipboardGuard clipboard;
        OnActivation enter(form_.get(),
                           [&] { QTest::keyClick(form_->windowHandle(), Qt::Key_Return); });
        const Seen seen = Win("65", [&](QDialog* dialog) {
            if (!QTest::qWaitForWindowActive(dialog)) return;
            form_->activateWindow();
            QTRY_VERIFY(!dialog->isVisible());
        });
        QVERIFY2(seen.dialog, "no dialog was shown");
        QVERIFY(!seen.dialog->isVisible());
        QCOMPARE(Text1()->text(), QString());
        Type("6");
        QCOMPARE(Text1()->text(), QStringLiteral("6"));
    }

private:
    // Types keys, the last of which must win: close gets the dialog from
    // inside its modal loop and must close it.
    Seen Win(const QString& keys, const std::function<void(QDialog*)>& close) {
        Seen seen;
        watchdog_.ExpectModal([&](QWidget* modal) {
            seen.dialog = qobject_cast<QDialog*>(modal);
            if (!seen.dialog) return;
            if (auto* label2 = modal->findChild<QLabel*>(QStringLiteral("Label2"))) {
                seen.label2 = label2->text();
            }
            seen.text1 = Text1()->text();
            seen.label4 = Label4()->text();
            seen.transientParent = modal->windowHandle()->transientParent();
            close(seen.dialog);
        });
        Type(keys);
        if (!watchdog_.expectedSeen()) {
            watchdog_.ExpectModal({});
            seen.dialog = nullptr;
        }
        return seen;
    }

    QLabel* Label4() const { return Label("Label4"); }
};

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    Form1WinTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "Form1WinTest.moc"
