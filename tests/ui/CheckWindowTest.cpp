// The list check's window: the report as given, selectable and read-only,
// one OK button, and Enter closing it from the text.
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ui/CheckWindow.h"

namespace {

const QString Report = QStringLiteral(
    "当たりにならない当選番号があります（3 番目の記録）。\n\n"
    "3 番目の記録（2 件目の当選番号）: 「三等　84」\n"
    "  当たりになりません: 数字の前の空白が全角（「　」）です。\n");

}  // namespace

class CheckWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheReportToSelectButNotToEdit() {
        ui::CheckWindow window(Report);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* text = window.findChild<QPlainTextEdit*>();
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), Report);
        QVERIFY(text->isReadOnly());
        QVERIFY(text->textInteractionFlags().testFlags(Qt::TextSelectableByMouse |
                                                       Qt::TextSelectableByKeyboard));
        QVERIFY(text->hasFocus());
        // Every line of the usual report shows without scrolling sideways.
        QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);

        const QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->text(), QStringLiteral("OK"));
        QCOMPARE(window.windowTitle(), QStringLiteral("当選番号一覧の確認"));

        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(text->textCursor().selectedText().size(), Report.size());
    }

    void closesWithEnterOrOk_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Enter") << true;
        QTest::newRow("OK") << false;
    }
    void closesWithEnterOrOk() {
        QFETCH(bool, enter);
        ui::CheckWindow window(Report);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (enter) {
            QTest::keyClick(window.findChild<QPlainTextEdit*>(), Qt::Key_Return);
        } else {
            QTest::mouseClick(window.findChild<QPushButton*>(), Qt::LeftButton);
        }
        QVERIFY(window.isHidden());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(CheckWindowTest)
#include "CheckWindowTest.moc"
