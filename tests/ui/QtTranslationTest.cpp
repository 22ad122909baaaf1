#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include "TempFolder.h"
#include "ui/QtTranslation.h"

namespace {

QString Undo() { return QCoreApplication::translate("QLineEdit", "&Undo"); }

QString Folder(const TempFolder& folder) {
    return QDir::cleanPath(QString::fromStdString(folder.path().string()));
}

// Each test runs in a process of its own: an installed translation stays.
TEST(QtTranslation, QtsOwnTextsAreJapaneseFromQtsTranslationsFolder) {
    ASSERT_TRUE(ui::LoadQtTranslation());
    EXPECT_EQ(Undo(), QStringLiteral("元に戻す(&U)"));
}

TEST(QtTranslation, WithoutTheFileQtsOwnTextsStayEnglish) {
    TempFolder empty;
    EXPECT_FALSE(ui::LoadQtTranslation(Folder(empty)));
    EXPECT_EQ(Undo(), QStringLiteral("&Undo"));
}

TEST(QtTranslation, AFileThatIsNoTranslationIsPassedOver) {
    TempFolder folder;
    WriteBytes(folder.path() / "qtbase_ja.qm", "not a translation");
    EXPECT_FALSE(ui::LoadQtTranslation(Folder(folder)));
    EXPECT_EQ(Undo(), QStringLiteral("&Undo"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
