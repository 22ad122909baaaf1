#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QtMath>

#include "ClipboardGuard.h"
#include "DarkTheme.h"
#include "InkBounds.h"
#include "ModalWatchdog.h"
#include "announce/Form2.h"

using announce::Form2;

class Form2Test : public QObject {
    Q_OBJECT

private:
    struct Showing {
        QString label2;
        bool visibleAfterEscape = false;
        QWidget* focus = nullptr;
    };

    // Shows form modally with the clipboard holding clip, presses the keys
    // given and then Enter.
    Showing ShowModally(Form2& form, QMimeData* clip, bool pressEscapeFirst = false,
                        Qt::Key enter = Qt::Key_Return,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::clipboard()->setMimeData(clip);
        Showing seen;
        watchdog_.ExpectModal([&](QWidget* dialog) {
            seen.label2 = dialog->findChild<QLabel*>("Label2")->text();
            seen.focus = dialog->focusWidget();
            if (pressEscapeFirst) {
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
                QCoreApplication::processEvents();
                seen.visibleAfterEscape = dialog->isVisible();
            }
            QTest::keyClick(dialog->focusWidget(), enter, modifiers);
        });
        const int result = form.exec();
        if (!watchdog_.expectedSeen()) {
            watchdog_.ExpectModal({});
            qWarning("the dialog never showed");
            return Showing{};
        }
        return result != QDialog::Accepted ? Showing{} : seen;
    }

    // Shows form as an ordinary window over a clipboard holding prize, for
    // looking at what it draws.
    static bool ShowWithoutWaiting(Form2& form, const QString& prize) {
        QApplication::clipboard()->setText(prize);
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }

    static QMimeData* Text(const QString& text) {
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }

    ModalWatchdog watchdog_;

private slots:
    void cleanup() { watchdog_.VerifyNoneUnexpected(); }

    void controlsSitWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("Label1") << "Label1" << QRect(0, 16, 185, 49);
        QTest::newRow("Label2") << "Label2" << QRect(48, 80, 89, 41);
        QTest::newRow("Command1") << "Command1" << QRect(48, 136, 89, 33);
    }
    void controlsSitWhereTheLayoutPutsThem() {
        QFETCH(QString, control);
        QFETCH(QRect, pixels);
        Form2 form;
        auto* widget = form.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget()->size(), QSize(185, 186));
        QCOMPARE(widget->geometry(), pixels);
    }

    void controlsUseTheirFonts_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("weight");
        QTest::newRow("Label1") << "Label1"
                                << "ＭＳ Ｐ明朝" << 36.0 << 700;
        QTest::newRow("Label2") << "Label2"
                                << "ＭＳ Ｐ明朝" << 24.0 << 700;
        QTest::newRow("Command1") << "Command1"
                                  << "ＭＳ Ｐゴシック" << 20.25 << 400;
    }
    void controlsUseTheirFonts() {
        QFETCH(QString, control);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(int, weight);
        Form2 form;
        const QFont font = form.findChild<QWidget*>(control)->font();
        QCOMPARE(font.families().value(0), family);
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(int(font.weight()), weight);
    }

    void windowHasNoTitleBarAndAFixedSize() {
        Form2 form;
        const Qt::WindowFlags flags = form.windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        // Without it Qt draws a title bar itself on Wayland.
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        for (Qt::WindowType hint :
             {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
              Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
            QVERIFY2(!flags.testFlag(hint), qPrintable(QString::number(hint, 16)));
        }
        QVERIFY(form.windowTitle().isEmpty());
        QCOMPARE(form.minimumSize(), form.maximumSize());
        // The drawn frame lies around the client area.
        auto* client = form.findChild<QWidget*>("Label1")->parentWidget();
        QVERIFY(client->geometry().left() > 0 && client->geometry().top() > 0);
        QCOMPARE(form.size(), client->size() + 2 * QSize(client->x(), client->y()));
    }

    void looksBlackWithRedHeadingAndWhitePrizeBox() {
        ClipboardGuard clipboard;
        Form2 form;
        QVERIFY(ShowWithoutWaiting(form, "一等"));
        auto* label1 = form.findChild<QLabel*>("Label1");
        auto* label2 = form.findChild<QLabel*>("Label2");
        const QImage client = label1->parentWidget()->grab().toImage();

        QCOMPARE(client.pixelColor(2, 2), QColor(Qt::black));
        QCOMPARE(client.pixelColor(2, client.height() - 3), QColor(Qt::black));
        // Label2's corner, inside its border.
        QCOMPARE(client.pixelColor(label2->geometry().topLeft() + QPoint(3, 3)), QColor(Qt::white));
        // Label1: red text on the black showing through.
        int red = 0;
        int other = 0;
        const QRect heading = label1->geometry();
        for (int y = heading.top(); y <= heading.bottom(); ++y) {
            for (int x = heading.left(); x <= heading.right(); ++x) {
                const QColor c = client.pixelColor(x, y);
                if (c == QColor(255, 0, 0)) {
                    ++red;
                } else if (c.green() != 0 || c.blue() != 0) {
                    ++other;
                }
            }
        }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
        QCOMPARE(other, 0);
        QCOMPARE(label1->text(), QString("大当たり"));
        QCOMPARE(label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(label2->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        form.close();
    }

    // A dark theme's white text would vanish in the white box: the prize and
    // the box's border are drawn dark there, the heading stays red.
    void prizeReadsInItsWhiteBoxUnderADarkTheme() {
        ClipboardGuard clipboard;
        DarkTheme dark;
        Form2 form;
        QVERIFY(ShowWithoutWaiting(form, "一等"));
        auto* label2 = form.findChild<QLabel*>("Label2");
        const QImage client = label2->parentWidget()->grab().toImage();
        const QRect box = label2->geometry();
        const int border = label2->frameWidth();
        QCOMPARE(client.pixelColor(box.topLeft() + QPoint(3, 3)), QColor(Qt::white));
        const QRect prize = DarkBounds(client, box.adjusted(border, border, -border, -border));
        QVERIFY(prize.width() > prize.height());
        QVERIFY(!IsLight(client.pixel(box.center().x(), box.top())));
        QVERIFY(!IsLight(client.pixel(box.left(), box.center().y())));
        form.close();
    }

    // "大当たり" and the prize stand whole inside their boxes, clear of the edges.
    void headingAndPrizeFitTheirBoxes() {
        ClipboardGuard clipboard;
        Form2 form;
        QVERIFY(ShowWithoutWaiting(form, "特別"));
        auto* label1 = form.findChild<QLabel*>("Label1");
        auto* label2 = form.findChild<QLabel*>("Label2");
        const QImage client = label1->parentWidget()->grab().toImage();
        const qreal ratio = client.devicePixelRatio();
        const auto pixels = [&](const QRect& r) {
            return QRect((r.topLeft() * ratio), r.size() * ratio);
        };

        const QRect heading = pixels(label1->geometry());
        const QRect red = InkBounds(client, heading, [&](int x, int y) {
            const QColor c = client.pixelColor(x, y);
            return c.red() > 128 && c.green() < 64;
        });
        const QRect prizeBox = pixels(label2->geometry());
        const int border = qCeil(label2->frameWidth() * ratio);
        const QRect prize = DarkBounds(client, prizeBox.adjusted(border, border, -border, -border));
        qInfo(
            "scale %g: heading ink %d,%d-%d,%d in %d,%d-%d,%d; prize ink %d,%d-%d,%d in "
            "%d,%d-%d,%d",
            ratio, red.left(), red.top(), red.right(), red.bottom(), heading.left(), heading.top(),
            heading.right(), heading.bottom(), prize.left(), prize.top(), prize.right(),
            prize.bottom(), prizeBox.left(), prizeBox.top(), prizeBox.right(), prizeBox.bottom());
        QVERIFY(!red.isEmpty() && !prize.isEmpty());
        QVERIFY(heading.adjusted(1, 1, -1, -1).contains(red));
        QVERIFY(
            prizeBox.adjusted(border + 1, border + 1, -border - 1, -border - 1).contains(prize));
        // Both characters of the prize: wider than tall, centred.
        QVERIFY(prize.width() > prize.height());
        QVERIFY(qAbs(prize.center().x() - prizeBox.center().x()) <= 2 * ratio);
        form.close();
    }

    void showsTheClipboardTextAtEachShowing() {
        ClipboardGuard clipboard;
        Form2 form;
        QCOMPARE(ShowModally(form, Text("一等")).label2, QString("一等"));
        QCOMPARE(ShowModally(form, Text("三等")).label2, QString("三等"));
        // Text is shown as it stands, not as markup.
        QCOMPARE(ShowModally(form, Text("<b>特別</b>")).label2, QString("<b>特別</b>"));
        QCOMPARE(form.findChild<QLabel*>("Label2")->textFormat(), Qt::PlainText);
    }

    void clipboardWithoutTextLeavesLabel2Empty_data() {
        QTest::addColumn<bool>("image");
        QTest::newRow("empty clipboard") << false;
        QTest::newRow("image only") << true;
    }
    void clipboardWithoutTextLeavesLabel2Empty() {
        QFETCH(bool, image);
        ClipboardGuard clipboard;
        Form2 form;
        QCOMPARE(ShowModally(form, Text("二等")).label2, QString("二等"));
        auto* noText = new QMimeData;
        if (image) noText->setImageData(QImage(4, 4, QImage::Format_RGB32));
        const Showing seen = ShowModally(form, noText);
        QCOMPARE(seen.focus, form.findChild<QWidget*>("Command1"));  // it was shown
        QCOMPARE(seen.label2, QString());
    }

    void enterClicksOkAndEscapeDoesNothing_data() {
        QTest::addColumn<Qt::Key>("enter");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void enterClicksOkAndEscapeDoesNothing() {
        QFETCH(Qt::Key, enter);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ClipboardGuard clipboard;
        Form2 form;
        auto* ok = form.findChild<QPushButton*>("Command1");
        QVERIFY(ok->isDefault());
        int clicks = 0;
        connect(ok, &QPushButton::clicked, [&]() { ++clicks; });

        const Showing seen = ShowModally(form, Text("四等"), true, enter, modifiers);
        QCOMPARE(seen.focus, static_cast<QWidget*>(ok));
        QVERIFY(seen.visibleAfterEscape);
        QCOMPARE(clicks, 1);
        QVERIFY(!form.isVisible());
    }

    // Where the program asks the window to stand: its centre on the owner's,
    // frame included. The end-to-end test sees where it lands.
    void asksToStandCentredOnItsOwner() {
        ClipboardGuard clipboard;
        QWidget owner;
        owner.setGeometry(300, 200, 400, 500);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        Form2 form(&owner);
        QCOMPARE(ShowModally(form, Text("一等")).label2, QString("一等"));
        const QPoint asked = form.pos() + QPoint(form.width() / 2, form.height() / 2);
        const QPoint offCentre = asked - owner.frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    }
};

QTEST_MAIN(Form2Test)
#include "Form2Test.moc"
