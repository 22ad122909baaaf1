// What the widget tests of the main window share: a fresh working folder
// holding a list, the started Form1, a watchdog for modal boxes, and its
// controls by name.
#pragma once

#include <QLabel>
#include <QObject>
#include <QTest>
#include <memory>

#include "ModalWatchdog.h"
#include "TempFolder.h"
#include "runtime/RuntimeError.h"
#include "sound/Module1.h"
#include "ui/EntryBox.h"
#include "ui/Form1.h"

class Form1Harness : public QObject {
protected:
    void MakeFolderWithList(const char* list) {
        folder_.reset();  // back in the first working folder before the next is made
        folder_ = std::make_unique<TempWorkingFolder>();
        folder_->Write("pikarin.dat", list);
    }

    // Starts Form1 on the folder's list; false, with the reason in the log,
    // when it did not start. Use as QVERIFY(Start()), so a test never goes on
    // without its window.
    [[nodiscard]] bool Start() {
        try {
            form_ = ui::StartForm1(player_);
        } catch (const runtime::RuntimeError& error) {
            qWarning("Form1 did not start: %s", error.what());
            return false;
        }
        return QTest::qWaitForWindowActive(form_.get());
    }

    // Ends the window and fails the test if a modal box came up that it did not expect.
    void Finish() {
        form_.reset();
        folder_.reset();
        watchdog_.VerifyNoneUnexpected();
    }

    ui::EntryBox* Text1() const { return form_->findChild<ui::EntryBox*>(QStringLiteral("Text1")); }
    QLabel* Label(const char* name) const {
        return form_->findChild<QLabel*>(QString::fromLatin1(name));
    }
    void Type(const QString& keys) { QTest::keyClicks(Text1(), keys); }

    ModalWatchdog watchdog_;
    std::unique_ptr<TempWorkingFolder> folder_;
    sound::SoundPlayer player_;
    std::unique_ptr<ui::Form1> form_;
};
