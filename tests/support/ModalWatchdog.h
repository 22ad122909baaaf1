// Modal boxes in widget tests, the one way: a test names the one box it
// expects and what to do with it from inside the box's modal loop; any other
// modal box, or the expected one left open, is closed and fails the test
// instead of waiting forever for a click.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

class ModalWatchdog : public QObject {
public:
    ModalWatchdog() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::Check);
        timer_.start();
    }

    // The next modal box goes to handle, which must close it.
    void ExpectModal(std::function<void(QWidget*)> handle) { expected_ = std::move(handle); }
    bool expectedSeen() const { return !expected_; }

    // Titles of the unexpected boxes closed since the last call.
    QStringList TakeUnexpected() { return std::exchange(unexpected_, {}); }

    // For a test's cleanup: fails it if a box came up that it did not expect,
    // and forgets a box it expected that never came.
    void VerifyNoneUnexpected() {
        expected_ = {};
        const QStringList unexpected = TakeUnexpected();
        QVERIFY2(unexpected.isEmpty(),
                 qPrintable("unexpected modal box: " + unexpected.join(", ")));
    }

private:
    void Check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (expected_) {
            std::exchange(expected_, {})(modal);
            if (!modal->isVisible()) return;
            unexpected_ << modal->windowTitle() + QStringLiteral(" (left open by the test)");
        } else {
            unexpected_ << modal->windowTitle();
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    QTimer timer_;
    std::function<void(QWidget*)> expected_;
    QStringList unexpected_;
};
