#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DarkTheme.h"
#include "Form1Harness.h"
#include "InkBounds.h"
#include "Raised.h"
#include "RecordedErrorReports.h"
#include "TempFolder.h"
#include "runtime/RuntimeError.h"
#include "sound/Module1.h"
#include "sound/SoundThread.h"
#include "ui/AboutDate.h"
#include "ui/EntryBox.h"
#include "ui/Form1.h"
#include "ui/Version.h"

using ui::EntryBox;
using ui::Form1;

namespace {

constexpr char ListFile[] =
    "令和8年 当選番号\r\n"
    "一等 455756\r\n"
    "二等 5037\r\n"
    "三等 73\r\n";

// Counts the times a Form1 is shown.
class ShowCounter : public QObject {
public:
    ShowCounter() { qApp->installEventFilter(this); }
    ~ShowCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<Form1*>(watched)) ++shown;
        return false;
    }
};

class ThrowingObject : public QObject {
protected:
    bool event(QEvent*) override {
        throw runtime::RuntimeError(runtime::ErrorKind::Overflow, "test");
    }
};

}  // namespace

class Form1Test : public Form1Harness {
    Q_OBJECT

private slots:
    void init() { MakeFolderWithList(ListFile); }
    void cleanup() { Finish(); }

    void windowShowsTheListCentredWithFocusInText1() {
        QVERIFY(Start());
        QCOMPARE(form_->windowTitle(), QStringLiteral("ピカリン"));
        QCOMPARE(form_->centralWidget()->size(), QSize(233, 367));
        QVERIFY(!form_->windowIcon().availableSizes().isEmpty());
        QCOMPARE(form_->windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
        const QRect screen = form_->screen()->availableGeometry();
        QVERIFY(qAbs(form_->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(form_->geometry().center().y() - screen.center().y()) <= 1);
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), Text1());

        QCOMPARE(Label("Label5")->text(), QStringLiteral("令和8年 当選番号"));
        QCOMPARE(Label("Label1")->text(), QStringLiteral("一等 455756\n二等 5037\n三等 73\n"));
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("substitute");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("textColour");  // invalid: the system's
        QTest::addColumn<QColor>("background");  // invalid: not filled
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<bool>("framed");

        const QString mincho = QStringLiteral("ＭＳ Ｐ明朝"),
                      gothic = QStringLiteral("ＭＳ Ｐゴシック");
        const QString ipaMincho = QStringLiteral("IPAPMincho"),
                      ipaGothic = QStringLiteral("IPAPGothic");
        const QColor system;
        QTest::newRow("Text1 entry box")
            << "Text1" << QRect(56, 312, 121, 42) << "" << mincho << ipaMincho << 24.0 << true
            << system << system << int(Qt::AlignRight) << true;
        QTest::newRow("Label4 counter")
            << "Label4" << QRect(24, 288, 17, 17) << "1" << gothic << ipaGothic << 11.25 << false
            << QColor(255, 0, 0) << system << int(Qt::AlignHCenter) << false;
        QTest::newRow("Label3 下")
            << "Label3" << QRect(8, 288, 17, 17) << "下" << gothic << ipaGothic << 11.25 << false
            << system << system << int(Qt::AlignLeft) << false;
        QTest::newRow("Label2 instruction")
            << "Label2" << QRect(40, 288, 193, 17) << "桁をボックスに入力して下さい" << gothic
            << ipaGothic << 11.25 << false << system << system << int(Qt::AlignLeft) << false;
        QTest::newRow("Label1 list")
            << "Label1" << QRect(8, 32, 217, 241) << "一等 455756\n二等 5037\n三等 73\n"
            << mincho << ipaMincho << 14.25 << true << system << QColor(192, 192, 192)
            << int(Qt::AlignLeft) << true;
        QTest::newRow("Label5 title")
            << "Label5" << QRect() << "令和8年 当選番号" << mincho << ipaMincho << 12.0 << true
            << QColor(255, 255, 0) << QColor(0, 0, 0) << int(Qt::AlignHCenter) << true;
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(QString, substitute);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        QFETCH(QColor, textColour);
        QFETCH(QColor, background);
        QFETCH(int, horizontal);
        QFETCH(bool, framed);
        QVERIFY(Start());

        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control);
        if (geometry.isValid()) QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->font().family(), family);
        QCOMPARE(QFontInfo(control->font()).family(), substitute);
        QCOMPARE(control->font().pointSizeF(), points);
        QCOMPARE(control->font().bold(), bold);
        const QColor systemText = QApplication::palette().color(QPalette::WindowText);
        QCOMPARE(control->palette().color(QPalette::WindowText),
                 textColour.isValid() ? textColour : systemText);
        if (background.isValid()) {
            QVERIFY(control->autoFillBackground());
            QCOMPARE(control->palette().color(QPalette::Window), background);
        }
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), horizontal);
            QCOMPARE(label->frameShape() != QFrame::NoFrame, framed);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        } else {
            auto* box = qobject_cast<QLineEdit*>(control);
            QCOMPARE(box->text(), text);
            QCOMPARE(int(box->alignment() & Qt::AlignHorizontal_Mask), horizontal);
            QCOMPARE(box->hasFrame(), framed);
        }
    }

    // Under a dark theme the list keeps its light grey and is drawn in dark
    // text there; the labels and the box on the theme's own colours take its
    // light text.
    void everythingReadsUnderADarkTheme() {
        DarkTheme dark;
        QVERIFY(Start());
        Text1()->SetProgramText(QStringLiteral("123"));
        const auto inkOf = [](QWidget* control, bool light) {
            const QImage picture = control->grab().toImage();
            const int frame =
                qobject_cast<QFrame*>(control) ? qobject_cast<QFrame*>(control)->frameWidth() : 3;
            const QRect inside = picture.rect().adjusted(frame, frame, -frame, -frame);
            return InkBounds(picture, inside,
                             [&](int x, int y) { return IsLight(picture.pixel(x, y)) == light; });
        };
        QLabel* list = Label("Label1");
        const QImage picture = list->grab().toImage();
        QCOMPARE(picture.pixelColor(picture.width() - 4, picture.height() - 4),
                 QColor(192, 192, 192));
        const QRect listInk = inkOf(list, false);
        QVERIFY(!listInk.isEmpty());
        QVERIFY2(listInk.height() > 2 * 19, "fewer than the three entries");
        QVERIFY(!inkOf(Label("Label3"), true).isEmpty());
        QVERIFY(!inkOf(Label("Label2"), true).isEmpty());
        QVERIFY(!inkOf(Text1(), true).isEmpty());
    }

    void titleLabelFitsItsTextAroundItsDesignCentre() {
        QVERIFY(Start());
        QLabel* title = Label("Label5");
        QCOMPARE(title->size(), title->sizeHint());
        QVERIFY(title->width() > title->fontMetrics().horizontalAdvance(title->text()));
        QCOMPARE(title->y(), 0);
        // Design: left 1680, width 195 twips, so the centre is at 118.5 pixels.
        QVERIFY2(qAbs(2 * title->x() + title->width() - 237) <= 1,
                 qPrintable(QString::number(title->x())));
    }

    // Twelve entries, the most a list holds, show whole: the lines are the
    // design font's 19 pixels apart, so the twelfth lands inside the border.
    void twelveEntriesShowWholeInsideTheBorder() {
        QVERIFY(Start());
        QLabel* list = Label("Label1");
        const auto picture = [&](int lines) {
            std::u16string text;
            for (int i = 0; i < lines; ++i) text += u"一等 455756\r\n";
            form_->SetList(text);
            return list->grab().toImage();
        };
        const qreal ratio = list->devicePixelRatioF();
        const QRect first = DifferenceBounds(picture(0), picture(1));
        const QRect twelfth = DifferenceBounds(picture(11), picture(12));
        const int innerBottom = qRound((list->height() - list->frameWidth()) * ratio);
        qInfo("scale %g: first line at rows %d-%d, twelfth at %d-%d, border from row %d", ratio,
              first.top(), first.bottom(), twelfth.top(), twelfth.bottom(), innerBottom);
        QVERIFY(!first.isEmpty() && !twelfth.isEmpty());
        QCOMPARE(twelfth.top() - first.top(), qRound(11 * 19 * ratio));
        QCOMPARE(twelfth.height(), first.height());
        QVERIFY(twelfth.bottom() < innerBottom);
        QVERIFY(first.top() >= qRound(list->frameWidth() * ratio));
    }

    // Six digits, the longest number, show whole with clear space between the
    // first digit and the box's left frame.
    void sixDigitsShowWholeClearOfTheFrame() {
        QVERIFY(Start());
        EntryBox* box = Text1();
        box->SetProgramText(QStringLiteral("455756"));
        box->clearFocus();  // no cursor in the picture
        const QImage image = box->grab().toImage();
        const qreal ratio = box->devicePixelRatioF();
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        const QRect inside =
            QRect(QPoint(0, 0), box->size() * ratio)
                .adjusted(frame * ratio, frame * ratio, -frame * ratio, -frame * ratio);
        const QRect digits = DarkBounds(image, inside);
        const QRect expected =
            QFontMetrics(box->font()).tightBoundingRect(QStringLiteral("455756"));
        const qreal clearSpace = (digits.left() - inside.left()) / ratio;
        qInfo("scale %g: digits at columns %d-%d, frame inside from %d, clear space %g px", ratio,
              digits.left(), digits.right(), inside.left(), clearSpace);
        QVERIFY(!digits.isEmpty());
        QVERIFY2(clearSpace >= 6, qPrintable(QString::number(clearSpace)));
        QVERIFY(qAbs(digits.width() / ratio - expected.width()) <= 2);
        QVERIFY(digits.right() < inside.right());
    }

    void resizingTheWindowMovesNoControl() {
        QVERIFY(Start());
        std::vector<QRect> before;
        const auto controls = form_->centralWidget()->findChildren<QWidget*>();
        for (QWidget* control : controls) before.push_back(control->geometry());
        for (QSize size : {QSize(600, 700), QSize(100, 120)}) {
            form_->resize(size);
            QApplication::processEvents();
            for (std::size_t i = 0; i < before.size(); ++i) {
                QCOMPARE(controls[i]->geometry(), before[i]);
            }
        }
    }

    void menus() {
        QVERIFY(Start());
        const QList<QAction*> menus = form_->menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        const QList<std::pair<QString, QString>> expected = {
            {QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("終了(&E)")},
            {QStringLiteral("ﾍﾙﾌﾟ(&H)"), QStringLiteral("バージョン情報(&A)...")}};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(menus[i]->text(), expected[i].first);
            const QList<QAction*> items = menus[i]->menu()->actions();
            QCOMPARE(items.size(), 1);
            QCOMPARE(items[0]->text(), expected[i].second);
            QVERIFY(items[0]->shortcut().isEmpty());
        }
    }

    void aboutDateDropsLeadingZeros_data() {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("shown");
        QTest::newRow("december") << "2026-12-13"
                                  << "2026,12,13";
        QTest::newRow("january") << "2027-01-05"
                                 << "2027,1,5";
        QTest::newRow("first of october") << "2026-10-01"
                                          << "2026,10,1";
        QTest::newRow("zeros inside kept") << "2030-10-10"
                                           << "2030,10,10";
    }
    void aboutDateDropsLeadingZeros() {
        QFETCH(QString, release);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdU16String(ui::AboutDate(release.toStdString())), shown);
    }

    void aboutBoxShowsFourLinesAndTypingGoesOn() {
        QVERIFY(Start());
        Type("6");
        QCOMPARE(Text1()->text(), QStringLiteral("6"));

        bool checked = false;
        watchdog_.ExpectModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("ピカリンについて"));
            // The build's release date, 2026-12-13.
            QCOMPARE(box->text(), QStringLiteral("ピカリン Ver" PIKARIN_VERSION "\n"
                                                 "ピカリン開発チーム 2026,12,13\n"
                                                 "pikarin@example.com\n"
                                                 "pikarin-team@example.org"));
            QCOMPARE(box->icon(), QMessageBox::Information);
            QCOMPARE(box->standardButtons(), QMessageBox::Ok);
            QCOMPARE(box->buttons().size(), 1);
            checked = true;
            box->button(QMessageBox::Ok)->click();
        });
        form_->findChild<QAction*>(QStringLiteral("Help1"))->trigger();
        QVERIFY(checked);

        QCOMPARE(Text1()->text(), QStringLiteral("6"));
        QCOMPARE(Label("Label4")->text(), QStringLiteral("2"));
        Type("5");
        QCOMPARE(Text1()->text(), QStringLiteral("56"));
        QCOMPARE(Label("Label4")->text(), QStringLiteral("3"));
    }

    // A title bar centres the title between the window's icon and its three
    // buttons (Qt's own on Wayland: 14 pixels of text, about 25 pixels a
    // button); Qt's message box alone leaves 50 pixels beside the title.
    void aboutBoxIsWideEnoughForItsWholeTitle() {
        QVERIFY(Start());
        int width = 0;
        watchdog_.ExpectModal([&](QWidget* modal) {
            width = modal->width();
            modal->close();
        });
        form_->findChild<QAction*>(QStringLiteral("Help1"))->trigger();
        QFont wayland = QApplication::font();
        wayland.setPixelSize(14);
        const int title =
            QFontMetrics(wayland).horizontalAdvance(QStringLiteral("ピカリンについて"));
        QCOMPARE_GE(width, title + 2 * 3 * 25);
    }

    // Through Text1 to the matcher and back; Delete edits only the box, and
    // the next digit rewrites it from the matcher's own record.
    void typedKeysReachTheMatcherAndDeleteOnlyEditsTheBox() {
        QVERIFY(Start());
        Type("6");
        Type("5");
        QCOMPARE(Text1()->text(), QStringLiteral("56"));
        QCOMPARE(Label("Label4")->text(), QStringLiteral("3"));
        QTest::keyClick(Text1(), Qt::Key_Home);
        QTest::keyClick(Text1(), Qt::Key_Delete);
        QCOMPARE(Text1()->text(), QStringLiteral("6"));
        Type("7");
        QCOMPARE(Text1()->text(), QStringLiteral("756"));
        QCOMPARE(Label("Label4")->text(), QStringLiteral("4"));
    }

    void textSetByTheMatcherIsNotCut() {
        MakeFolderWithList("当選番号\r\n一等 1234567890\r\n");
        QVERIFY(Start());
        Type("098765432");
        QCOMPARE(Text1()->text(), QStringLiteral("234567890"));
    }

    // The error goes up to main's boundary, which reports it; nothing here reports it twice.
    void loadErrorIsRaisedAndTheWindowIsNeverShown() {
        folder_.reset();
        folder_ = std::make_unique<TempWorkingFolder>();  // no pikarin.dat
        RecordedErrorReports reports;
        ShowCounter shows;
        const auto raised = KindRaised([this] { ui::StartForm1(player_); });
        QCOMPARE(raised, std::optional(runtime::ErrorKind::FileNotFound));
        QVERIFY(reports.boxes.isEmpty());
        QCOMPARE(shows.shown, 0);
    }

    void errorInAHandlerIsReportedAndEndsTheProgram() {
        RecordedErrorReports reports;
        ThrowingObject target;
        QEvent event(QEvent::User);
        QApplication::sendEvent(&target, &event);
        QCOMPARE(reports.boxes.size(), 1);
        QVERIFY(reports.boxes[0].startsWith(QStringLiteral("実行時エラー '6'")));
        QCOMPARE(reports.statuses, std::vector<int>{EXIT_FAILURE});
    }

    // The sound thread never touches Qt: its failure waits until the window's
    // thread takes it, and is raised there inside an event handler, once.
    void aFailureToBindTheSoundLibrariesIsReportedOnTheWindowsThread() {
        RecordedErrorReports reports;
        sound::SoundPlayer failing(std::make_unique<sound::SoundThread>(
            [](const sound::Note&) -> std::unique_ptr<sound::SoundSystem> {
                throw runtime::RuntimeError(runtime::ErrorKind::LibraryBinding,
                                            "libSDL2-2.0.so.0 を読み込めません。");
            }));
        auto form = ui::StartForm1(failing);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClicks(form->findChild<ui::EntryBox*>(QStringLiteral("Text1")), "9");  // a miss
        QTRY_COMPARE_WITH_TIMEOUT(reports.boxes.size(), 1, 10000);
        QVERIFY(reports.boxes[0].contains(QStringLiteral("libSDL2-2.0.so.0 を読み込めません。")));
        QCOMPARE(reports.statuses, std::vector<int>{EXIT_FAILURE});
        form.reset();
    }
};

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    Form1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "Form1Test.moc"
