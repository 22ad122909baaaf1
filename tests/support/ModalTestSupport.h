// Helpers for widget tests of modal dialogs on the offscreen platform: act
// on the next modal dialog from inside its loop, fail instead of hanging when
// one stays open, and put the clipboard back afterwards.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

namespace modaltest {

// Calls action once a modal dialog is up, from inside its modal loop.
inline void WhenModalShown(std::function<void(QDialog*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        action(dialog);
    });
    poll->start();
}

// Rejects a modal dialog still open after ten seconds and remembers it.
class Watchdog {
public:
    Watchdog() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this]() {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                fired_ = true;
                dialog->done(QDialog::Rejected);
            }
        });
        timer_.start(10000);
    }
    bool fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

class ClipboardGuard {
public:
    ClipboardGuard() {
        const QMimeData* current = QApplication::clipboard()->mimeData();
        if (current == nullptr) return;
        for (const QString& format : current->formats()) {
            saved_->setData(format, current->data(format));
        }
    }
    ~ClipboardGuard() { QApplication::clipboard()->setMimeData(saved_.release()); }
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;

private:
    std::unique_ptr<QMimeData> saved_ = std::make_unique<QMimeData>();
};

}  // namespace modaltest
