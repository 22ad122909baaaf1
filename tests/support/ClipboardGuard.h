// Puts the clipboard back as it was when the test began.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <memory>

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
