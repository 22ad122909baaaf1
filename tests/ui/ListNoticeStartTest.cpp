// The notice starts after the main window's first paint, once, in the
// background; the task it hands over judges the list and tells only of one
// with records that never win.
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "sound/Module1.h"
#include "ui/Form1.h"
#include "ui/ListNotice.h"

namespace {

struct Announced {
    std::size_t neverWin;
    QString folder;
};

// Whether a widget has had a paint event delivered.
class PaintSeen : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Keeps the tasks handed to the background instead of running them, and
// whether the window had been painted when each was handed over.
struct Recorder {
    std::vector<std::function<void()>> tasks;
    std::vector<bool> paintedBefore;
    std::vector<Announced> announced;
    PaintSeen paint;

    ui::ListNotice MakeNotice() {
        return ui::ListNotice(
            [this](std::size_t neverWin, const QString& folder) {
                announced.push_back({neverWin, folder});
            },
            [this](std::function<void()> task) {
                tasks.push_back(std::move(task));
                paintedBefore.push_back(paint.painted);
            });
    }
};

}  // namespace

class ListNoticeStartTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnceAfterTheFirstPaintAndTellsTheCount() {
        TempWorkingFolder folder;
        folder.Write("pikarin.dat", "当選番号\r\n一等 455756\r\n三等　84\r\n三等 ８４\r\n");
        Recorder recorder;
        sound::SoundPlayer player;
        const std::unique_ptr<ui::Form1> form = ui::StartForm1(player);
        form->installEventFilter(&recorder.paint);
        auto notice = recorder.MakeNotice();
        notice.StartAfterFirstPaint(*form);

        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.tasks.size(), std::size_t{1}, 10000);
        QVERIFY2(recorder.paintedBefore.front(), "started before the window was painted");
        form->repaint();
        notice.Start();
        QCoreApplication::processEvents();
        QCOMPARE(recorder.tasks.size(), std::size_t{1});
        QVERIFY(recorder.announced.empty());

        recorder.tasks.front()();
        QCOMPARE(recorder.announced.size(), std::size_t{1});
        QCOMPARE(recorder.announced.front().neverWin, std::size_t{2});
        QCOMPARE(recorder.announced.front().folder, QDir::currentPath());
    }

    void aCleanListTellsNothing() {
        TempWorkingFolder folder;
        folder.Write("pikarin.dat", "当選番号\r\n一等 455756\r\n三等 84\r\n");
        Recorder recorder;
        auto notice = recorder.MakeNotice();
        notice.Start();
        QCOMPARE(recorder.tasks.size(), std::size_t{1});
        recorder.tasks.front()();
        QVERIFY(recorder.announced.empty());
    }
};

QTEST_MAIN(ListNoticeStartTest)
#include "ListNoticeStartTest.moc"
