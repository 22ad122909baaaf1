// The list form: rows shown from a list, digits fields that take only
// digits, the check's verdict beside each row as it is typed, records the
// form cannot show kept and rewritten on request, and saving: the file the
// loader reads, the old list kept, a rejected list saved only when confirmed,
// a failed save told with the old list whole.
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <filesystem>

#include "ModalWatchdog.h"
#include "TempFolder.h"
#include "editor/ListEditor.h"
#include "editor/ListSaving.h"
#include "list/ListDraft.h"

namespace {

list::DraftRow Row(const char16_t* prize, const char16_t* digits) { return {prize, digits, {}}; }
list::DraftRow AsRead(const char16_t* record) { return {{}, {}, std::u16string(record)}; }

QByteArray Read(const std::filesystem::path& file) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) return "(missing)";
    return f.readAll();
}

// Types text key by key, as a keyboard or an input method's commit would.
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Presses the button of that text in a message box.
std::function<void(QWidget*)> Press(const QString& text, QString* said = nullptr) {
    return [text, said](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        if (said) *said = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) return button->click();
        }
        QFAIL(qPrintable("no button " + text + " in: " + box->text()));
    };
}

}  // namespace

class ListEditorTest : public QObject {
    Q_OBJECT

    template <typename T>
    T* Field(const editor::ListEditor& form, const QString& name) {
        T* field = form.findChild<T*>(name);
        if (!field) qFatal("no field %s", qPrintable(name));
        return field;
    }
    QString Verdict(const editor::ListEditor& form, int row) {
        return Field<QLabel>(form, QStringLiteral("verdict%1").arg(row))->text();
    }
    QLineEdit* Digits(const editor::ListEditor& form, int row) {
        return Field<QLineEdit>(form, QStringLiteral("digits%1").arg(row));
    }
    QComboBox* Prize(const editor::ListEditor& form, int row) {
        return Field<QComboBox>(form, QStringLiteral("prize%1").arg(row));
    }
    bool KeptAsRead(const editor::ListEditor& form, int row) {
        return Field<QLineEdit>(form, QStringLiteral("asRead%1").arg(row))->isVisibleTo(&form);
    }

    ModalWatchdog* watchdog_ = nullptr;

private slots:
    void init() { watchdog_ = new ModalWatchdog; }
    void cleanup() {
        watchdog_->VerifyNoneUnexpected();
        delete watchdog_;
    }

    void showsEveryRowWithTheChecksVerdict() {
        editor::ListEditor form({}, {u"令和8年",
                                     {Row(u"一等", u"455756"),
                                      {},
                                      AsRead(u"三等　84"),
                                      Row(u"三等", u"84"),
                                      Row(u"A", u"1")}});
        form.show();
        QCOMPARE(Field<QLineEdit>(form, "title")->text(), QStringLiteral("令和8年"));
        QCOMPARE(Prize(form, 1)->currentText(), QStringLiteral("一等"));
        QCOMPARE(Digits(form, 1)->text(), QStringLiteral("455756"));
        QCOMPARE(Field<QLabel>(form, "count1")->text(), QStringLiteral("6 桁"));
        QCOMPARE(Verdict(form, 1), QStringLiteral("当たり: 下 6 桁が 455756 のはがきは「一等」"));
        QCOMPARE(Verdict(form, 2), QString());
        // Kept as its text, flagged with what the check says of it.
        QVERIFY(KeptAsRead(form, 3));
        QCOMPARE(Field<QLineEdit>(form, "asRead3")->text(), QStringLiteral("「三等　84」"));
        QVERIFY2(Verdict(form, 3).startsWith("そのまま保存する記録です"),
                 qPrintable(Verdict(form, 3)));
        QVERIFY2(Verdict(form, 3).contains("数字の前の空白が全角"), qPrintable(Verdict(form, 3)));
        QVERIFY(Verdict(form, 5).contains("賞の名前が 2 文字より短い"));
        for (int row = 6; row <= 12; ++row) {
            QCOMPARE(Prize(form, row)->currentText(), QString());
            QCOMPARE(Verdict(form, row), QString());
        }
        QVERIFY(form.findChild<QLineEdit*>("digits13") == nullptr);
        // A screen reader hears the count and the verdict with the digits.
        QCOMPARE(Digits(form, 1)->accessibleDescription(),
                 QStringLiteral("6 桁。当たり: 下 6 桁が 455756 のはがきは「一等」"));
    }

    void digitsFieldsTakeOnlyDigitsAndFullWidthOnesBecomeHalfWidth() {
        editor::ListEditor form({}, {u"t", {}});
        form.show();
        QLineEdit* digits = Digits(form, 1);
        digits->setFocus();
        Type(digits, QStringLiteral("4a5-"));
        QCOMPARE(digits->text(), QStringLiteral("45"));
        // As an input method commits them, and as pasted.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("５６"));
        QApplication::sendEvent(digits, &commit);
        QCOMPARE(digits->text(), QStringLiteral("4556"));
        digits->insert(QStringLiteral("７x"));
        QCOMPARE(digits->text(), QStringLiteral("4556"));
        digits->insert(QStringLiteral("７"));
        QCOMPARE(digits->text(), QStringLiteral("45567"));
        QCOMPARE(Field<QLabel>(form, "count1")->text(), QStringLiteral("5 桁"));
    }

    void prizeNamesOfferTheClassesAndTakeFreeTextButNoComma() {
        editor::ListEditor form({}, {u"t", {}});
        form.show();
        QComboBox* prize = Prize(form, 1);
        QCOMPARE(prize->count(), 3);
        QCOMPARE(prize->itemText(0) + prize->itemText(1) + prize->itemText(2),
                 QStringLiteral("一等二等三等"));
        Type(prize->lineEdit(), QStringLiteral("特別,賞"));
        QCOMPARE(prize->currentText(), QStringLiteral("特別賞"));
        prize->setCurrentIndex(2);
        QCOMPARE(prize->currentText(), QStringLiteral("三等"));
    }

    void theVerdictFollowsWhatIsTyped() {
        editor::ListEditor form({}, {u"令和9年", {Row(u"一等", u"123484")}});
        form.show();
        Type(Prize(form, 2)->lineEdit(), QStringLiteral("三等"));
        QCOMPARE(Verdict(form, 2), QStringLiteral("当選番号の数字を入力してください。"));
        Type(Digits(form, 2), QStringLiteral("84"));
        QCOMPARE(Verdict(form, 2), QStringLiteral("当たり: 下 2 桁が 84 のはがきは「三等」"));
        QVERIFY2(Verdict(form, 1).contains("番号が 123484 で終わるはがきは、どれも先に 2 件目で"
                                           "「三等」の当たり"),
                 qPrintable(Verdict(form, 1)));
        QTest::keyClick(Digits(form, 2), Qt::Key_Backspace);
        QCOMPARE(Verdict(form, 1), QStringLiteral("当たり: 下 6 桁が 123484 のはがきは「一等」"));
        Digits(form, 2)->clear();
        Prize(form, 2)->setEditText(QString());
        QCOMPARE(Verdict(form, 2), QString());
        // A mistake the window still announces, not as meant: a digit dropped.
        Type(Prize(form, 3)->lineEdit(), QStringLiteral("一等"));
        Type(Digits(form, 3), QStringLiteral("45575"));
        QVERIFY2(Verdict(form, 3).startsWith("誤り: ") && Verdict(form, 3).contains("6 桁"),
                 qPrintable(Verdict(form, 3)));
        // The title too: a forgotten title line is the check's own mistake.
        Field<QLineEdit>(form, "title")->setText(QStringLiteral("一等 455756"));
        QVERIFY(Field<QLabel>(form, "titleVerdict")->text().contains("1 行目は題名として読まれる"));
    }

    // A quote left open at the title's start swallowed the entries: they stay
    // in the title, as the loader read it, flagged, and unchanged until edited.
    void aTitleThatSwallowedTheEntriesIsKeptAndFlagged() {
        const list::ListDraft draft{u"令和8年\r\n一等 455756\r\n三等 84\r\n", {}};
        editor::ListEditor form({}, draft);
        form.show();
        QCOMPARE(form.Draft(), draft);
        QVERIFY2(Field<QLabel>(form, "titleVerdict")->text().contains("閉じられていない"),
                 qPrintable(Field<QLabel>(form, "titleVerdict")->text()));
        form.reject();
        QVERIFY(form.isHidden());
    }

    void aRecordKeptAsReadIsRewrittenOnRequest() {
        editor::ListEditor form({}, {u"t", {AsRead(u"三等　８４")}});
        form.show();
        QVERIFY(KeptAsRead(form, 1));
        QTest::mouseClick(Field<QPushButton>(form, "rewrite1"), Qt::LeftButton);
        QVERIFY(!KeptAsRead(form, 1));
        QCOMPARE(Prize(form, 1)->currentText(), QStringLiteral("三等"));
        QCOMPARE(Digits(form, 1)->text(), QStringLiteral("84"));
        QCOMPARE(Verdict(form, 1), QStringLiteral("当たり: 下 2 桁が 84 のはがきは「三等」"));
        QCOMPARE(form.Draft().rows, (std::vector<list::DraftRow>{Row(u"三等", u"84")}));
    }

    void everyFieldHasAnAccessibleNameAndTabGoesRowByRow() {
        editor::ListEditor form({}, {u"t", {AsRead(u"x,y")}});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&form) || !(widget->focusPolicy() & Qt::TabFocus)) continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->metaObject()->className() + (" " + widget->objectName())));
        }
        QCOMPARE(Prize(form, 2)->accessibleName(), QStringLiteral("2 件目の賞の名前"));
        QCOMPARE(Digits(form, 2)->accessibleName(), QStringLiteral("2 件目の当選番号"));

        QWidget* title = Field<QLineEdit>(form, "title");
        QCOMPARE(QApplication::focusWidget(), title);
        const QList<QWidget*> order{Field<QLineEdit>(form, "asRead1"),
                                    Field<QPushButton>(form, "rewrite1"), Prize(form, 2),
                                    Digits(form, 2), Prize(form, 3)};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void saveWritesTheListTheLoaderReadsAndKeepsTheOldOne() {
        TempFolder folder;
        const auto file = folder.path() / "pikarin.dat";
        WriteBytes(file, "old\r\n一等 1\r\n");
        const QString path = QString::fromStdString(file.string());
        editor::ListEditor form({path, path, {}}, {u"old", {Row(u"一等", u"1")}});
        form.show();
        Field<QLineEdit>(form, "title")->setText(QStringLiteral("令和9年"));
        Digits(form, 1)->setText(QStringLiteral("455756"));
        Type(Prize(form, 2)->lineEdit(), QStringLiteral("三等"));
        Type(Digits(form, 2), QStringLiteral("８４"));
        // Enter in a field saves nothing: only the button does.
        QTest::keyClick(Digits(form, 2), Qt::Key_Return);
        QCOMPARE(Read(file), QByteArray("old\r\n一等 1\r\n"));
        QVERIFY(form.isVisible());
        QTest::mouseClick(Field<QPushButton>(form, "save"), Qt::LeftButton);
        QCOMPARE(Read(file), QByteArray("令和9年\n一等 455756\n三等 84\n"));
        QCOMPARE(Read(folder.path() / "pikarin.dat.bak"), QByteArray("old\r\n一等 1\r\n"));
        QVERIFY(Field<QLabel>(form, "status")->text().startsWith("保存しました: " + path));
        // Saved: closing asks nothing.
        form.reject();
        QVERIFY(form.isHidden());
    }

    void aListTheCheckRejectsIsSavedOnlyWhenConfirmed() {
        TempFolder folder;
        const auto file = folder.path() / "pikarin.dat";
        const QString path = QString::fromStdString(file.string());
        editor::ListEditor form({{}, path, {}},
                                {u"令和9年", {Row(u"一等", u"455756"), AsRead(u"三等　84")}});
        form.show();
        QString asked;
        watchdog_->ExpectModal(Press("保存しない", &asked));
        QVERIFY(!form.Save());
        QVERIFY(watchdog_->expectedSeen());
        QVERIFY2(asked.contains("直すところのある記録があります（2 件目）"), qPrintable(asked));
        QVERIFY(!std::filesystem::exists(file));

        watchdog_->ExpectModal(Press("保存する"));
        QVERIFY(form.Save());
        QCOMPARE(Read(file), QByteArray("令和9年\n一等 455756\n三等　84\n"));
    }

    void anUnfinishedRowIsNotSaved() {
        TempFolder folder;
        const auto file = folder.path() / "pikarin.dat";
        const QString path = QString::fromStdString(file.string());
        editor::ListEditor form({{}, path, {}}, {u"令和9年", {Row(u"一等", u"455756")}});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Type(Prize(form, 3)->lineEdit(), QStringLiteral("三等"));
        QString said;
        watchdog_->ExpectModal(Press("OK", &said));
        QVERIFY(!form.Save());
        QVERIFY2(said.contains("3 件目: 当選番号の数字を入力してください"), qPrintable(said));
        QVERIFY(!std::filesystem::exists(file));
        // The box gone, the field to mend has the focus.
        QCOMPARE(form.focusWidget(), Digits(form, 3));
    }

    void aFailedSaveIsToldAndLeavesTheOldListWhole() {
        TempFolder folder;
        // The list's folder is a file: nothing can be written under it.
        WriteBytes(folder.path() / "blocked", "x");
        const QString path =
            QString::fromStdString((folder.path() / "blocked" / "pikarin.dat").string());
        editor::ListEditor form({{}, path, {}}, {u"令和9年", {}});
        form.show();
        Type(Prize(form, 1), QStringLiteral("一等"));
        Type(Digits(form, 1), QStringLiteral("455756"));
        QString said;
        watchdog_->ExpectModal(Press("OK", &said));
        QVERIFY(!form.Save());
        QVERIFY2(said.startsWith("当選番号一覧を保存できませんでした。\nファイル: " + path),
                 qPrintable(said));
        QCOMPARE(Read(folder.path() / "blocked"), QByteArray("x"));
        // Unsaved: closing asks, and 戻る keeps the form open.
        watchdog_->ExpectModal(Press("戻る"));
        form.reject();
        QVERIFY(watchdog_->expectedSeen());
        QVERIFY(form.isVisible());
        watchdog_->ExpectModal(Press("保存せずに閉じる"));
        form.reject();
        QVERIFY(form.isHidden());
    }

    void savingBesideNoSoundsCopiesTheExamplesOnesButNeverReplacesOne() {
        TempFolder example, mine;
        WriteBytes(example.path() / "chi.wav", "example chi");
        WriteBytes(example.path() / "ichitou.wav", "example ichitou");
        WriteBytes(example.path() / "pikarin.dat", "example list");
        WriteBytes(mine.path() / "pikarin" / "chi.wav", "my chi");
        const QString list =
            QString::fromStdString((mine.path() / "pikarin" / "pikarin.dat").string());
        const editor::SaveOutcome outcome = editor::SaveListFile(
            list, "t\n一等 1\n", QString::fromStdString(example.path().string()));
        QVERIFY2(outcome.saved, qPrintable(outcome.message));
        QCOMPARE(Read(mine.path() / "pikarin" / "chi.wav"), QByteArray("my chi"));
        QCOMPARE(Read(mine.path() / "pikarin" / "ichitou.wav"), QByteArray("example ichitou"));
        QCOMPARE(Read(mine.path() / "pikarin" / "pikarin.dat"), QByteArray("t\n一等 1\n"));
        QVERIFY(!std::filesystem::exists(mine.path() / "pikarin" / "pikarin.dat.bak"));
        QVERIFY(outcome.message.contains("ichitou.wav"));
    }
};

QTEST_MAIN(ListEditorTest)
#include "ListEditorTest.moc"
