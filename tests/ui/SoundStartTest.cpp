// The sound stack loads in the background once the main window is on the
// screen: never before it is shown, and without a sound being asked for.
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "sound/Module1.h"
#include "ui/Form1.h"

namespace {

bool SdlMapped() {
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    return text.find("libSDL2") != std::string::npos;
}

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
};

QTEST_MAIN(SoundStartTest)
#include "SoundStartTest.moc"
