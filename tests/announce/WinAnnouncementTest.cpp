#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <memory>

#include "ClipboardGuard.h"
#include "ModalWatchdog.h"
#include "SoundTestSupport.h"
#include "announce/WinAnnouncement.h"
#include "runtime/Strings.h"

using soundtest::DiskCapture;
using soundtest::FindWhole;
using soundtest::Samples;

class WinAnnouncementTest : public QObject {
    Q_OBJECT

private:
    struct Seen {
        QPointer<QDialog> dialog;
        QString label2;
        QString clipboard;
    };

    // Announces prize and presses Enter in the dialog.
    Seen Announce(const std::u16string& prize) {
        Seen seen;
        watchdog_.ExpectModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (dialog == nullptr) return;
            seen.dialog = dialog;
            seen.label2 = dialog->findChild<QLabel*>("Label2")->text();
            seen.clipboard = QApplication::clipboard()->text();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        announcement_->AnnounceWin(prize);
        if (!watchdog_.expectedSeen()) {
            watchdog_.ExpectModal({});
            seen.dialog = nullptr;
        }
        return seen;
    }

    // Each prize sound of the working folder is a pattern of its own.
    static Samples SoundFor(int index) {
        return soundtest::Sawtooth(soundtest::SampleRate / 4, 1000 + 1000 * index, 13 + index, 97);
    }

    ModalWatchdog watchdog_;
    std::unique_ptr<DiskCapture> capture_;
    std::unique_ptr<sound::SoundPlayer> player_;
    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<announce::WinAnnouncement> announcement_;

private slots:
    void initTestCase() {
        capture_ = std::make_unique<DiskCapture>();
        const char* names[] = {"yontou.wav", "santou.wav", "nitou.wav", "ichitou.wav", "atari.wav"};
        for (int i = 0; i < 5; ++i) soundtest::WriteWav(capture_->folder() / names[i], SoundFor(i));
        player_ = soundtest::PlayerKeepingTheDeviceOpen();
        owner_ = std::make_unique<QWidget>();
        owner_->resize(233, 367);
        owner_->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
        announcement_ = std::make_unique<announce::WinAnnouncement>(owner_.get(), *player_);
    }

    void cleanup() { watchdog_.VerifyNoneUnexpected(); }

    void cleanupTestCase() {
        announcement_.reset();
        owner_.reset();
        player_.reset();
        capture_.reset();
    }

    void announcesThePrize_data() {
        QTest::addColumn<QString>("prize");
        QTest::addColumn<int>("soundIndex");
        QTest::newRow("二等 plays nitou.wav") << "二等" << 2;
        QTest::newRow("特別 plays atari.wav") << "特別" << 4;
    }
    void announcesThePrize() {
        QFETCH(QString, prize);
        QFETCH(int, soundIndex);
        ClipboardGuard clipboard;
        auto* before = new QMimeData;
        before->setText("ユーザーの文章");
        before->setHtml("<b>ユーザーの文章</b>");
        before->setData("application/x-pikarin-test", "kept?");
        QApplication::clipboard()->setMimeData(before);

        const std::size_t start = capture_->Frames();
        const Seen seen = Announce(prize.toStdU16String());

        QVERIFY2(seen.dialog, "the dialog was not shown or stayed open");
        // The clipboard was set before the dialog showed.
        QCOMPARE(seen.label2, prize);
        QCOMPARE(seen.clipboard, prize);
        QVERIFY(!seen.dialog->isVisible());
        QCOMPARE(seen.dialog->parentWidget(), owner_.get());

        const QMimeData* after = QApplication::clipboard()->mimeData();
        QCOMPARE(after->text(), prize);
        QVERIFY(!after->hasHtml());
        QVERIFY(!after->hasFormat("application/x-pikarin-test"));

        const Samples expected = SoundFor(soundIndex);
        const Samples output = capture_->WaitFor(
            start, [&](const Samples& out) { return FindWhole(out, expected).has_value(); });
        QVERIFY2(FindWhole(output, expected), "the prize's sound was not heard");
    }

    void twoWinsShowTheSecondPrizeInTheSameDialog() {
        ClipboardGuard clipboard;
        const Seen first = Announce(u"一等");
        const std::size_t start = capture_->Frames();
        const Seen second = Announce(u"四等");
        QVERIFY(first.dialog && second.dialog);
        QCOMPARE(second.dialog.data(), first.dialog.data());
        QCOMPARE(first.label2, QString("一等"));
        QCOMPARE(second.label2, QString("四等"));
        QCOMPARE(QApplication::clipboard()->text(), QString("四等"));
        const Samples expected = SoundFor(0);  // yontou.wav
        const Samples output = capture_->WaitFor(
            start, [&](const Samples& out) { return FindWhole(out, expected).has_value(); });
        QVERIFY2(FindWhole(output, expected), "the second prize's sound was not heard");
    }

    void aMissingSoundStillShowsTheDialog() {
        ClipboardGuard clipboard;
        std::filesystem::remove(capture_->folder() / "santou.wav");
        const Seen seen = Announce(u"三等");
        QVERIFY(seen.dialog);
        QCOMPARE(seen.label2, QString("三等"));
    }
};

QTEST_MAIN(WinAnnouncementTest)
#include "WinAnnouncementTest.moc"
