// The sound stack loads in the background once the main window is on the
// screen: never before it is shown, and without a sound being asked for. The
// device opens when a key is typed, before any sound.
#include <QTest>
#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "sound/Module1.h"
#include "sound/SoundThread.h"
#include "ui/EntryBox.h"
#include "ui/Form1.h"

namespace {

bool SdlMapped() {
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    return text.find("libSDL2") != std::string::npos;
}

// What the sound thread did, seen from the window's thread.
struct Seen {
    std::atomic<bool> bound = false;
    std::atomic<bool> opened = false;
    std::atomic<int> played = 0;
};

class SilentDevice : public sound::SoundDevice {
public:
    explicit SilentDevice(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
    void Play(const std::string&) override { ++seen_->played; }
    bool Playing() override { return false; }

private:
    std::shared_ptr<Seen> seen_;
};

class RecordingSystem : public sound::SoundSystem {
public:
    explicit RecordingSystem(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
    std::unique_ptr<sound::SoundDevice> Open() override {
        seen_->opened = true;
        return std::make_unique<SilentDevice>(seen_);
    }

private:
    std::shared_ptr<Seen> seen_;
};

}  // namespace

class SoundStartTest : public QObject {
    Q_OBJECT

private slots:
    void soundLoadsOnlyOnceTheWindowIsShown() {
        TempWorkingFolder folder;
        folder.Write("pikarin.dat", "当選番号\r\n一等 123456\r\n");
        QVERIFY(!SdlMapped());
        sound::SoundPlayer player;
        const std::unique_ptr<ui::Form1> form = ui::StartForm1(player);
        QVERIFY2(!SdlMapped(), "loaded before the window was painted");
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY_WITH_TIMEOUT(SdlMapped(), 10000);
    }

    // 6 is the entry's last digit: no sound yet, but the card's miss is near.
    void theDeviceOpensWhenAKeyIsTyped() {
        TempWorkingFolder folder;
        folder.Write("pikarin.dat", "当選番号\r\n一等 123456\r\n");
        auto seen = std::make_shared<Seen>();
        sound::SoundPlayer player(std::make_unique<sound::SoundThread>([seen](const sound::Note&) {
            seen->bound = true;
            return std::make_unique<RecordingSystem>(seen);
        }));
        const std::unique_ptr<ui::Form1> form = ui::StartForm1(player);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY_WITH_TIMEOUT(seen->bound, 10000);

        QTest::keyClicks(form->findChild<ui::EntryBox*>(QStringLiteral("Text1")), "6");
        QTRY_VERIFY_WITH_TIMEOUT(seen->opened, 10000);
        QCOMPARE(seen->played.load(), 0);
    }
};

QTEST_MAIN(SoundStartTest)
#include "SoundStartTest.moc"
