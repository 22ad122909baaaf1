// The main window and the program's start. Form1 owns the one DigitMatcher;
// it hands its load event to the list loader and every character typed into
// Text1 to the matcher, and the two of them reach the controls back through
// ListDisplay and MatcherOutput. The window itself decides nothing.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

#include "list/ListLoader.h"
#include "matcher/DigitMatcher.h"

class QAction;
class QLabel;
class QMenu;

namespace ui {

class EntryBox;

class Form1 : public QMainWindow, public MatcherOutput, public ListDisplay {
    Q_OBJECT
public:
    Form1();

    // Loads the list; raises the run-time error of the loader.
    void Form_Load();

    void SetTitle(const std::u16string& title) override;
    void SetList(const std::u16string& listText) override;

    void SetEntryText(const std::u16string& text) override;
    void SetCounterText(const std::u16string& text) override;
    void PlayBeep() override;
    void PlaySoundFile(std::u16string& SoundFile) override;
    void AnnounceWin(const std::u16string& PrizeName) override;

    DigitMatcher matcher{*this};

private:
    void Text1_KeyPress(std::int16_t& KeyAscii);
    void File1_Click();
    void Help1_Click();

    QLabel* AddLabel(const char* name, const QFont& font, Qt::Alignment alignment);

    QWidget* client_;
    EntryBox* Text1;
    QLabel* Label5;
    QLabel* Label4;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label1;
    QMenu* File0;
    QAction* File1;
    QMenu* Help0;
    QAction* Help1;
};

// Creates Form1, runs Form_Load and shows the window centred on the screen
// with the focus in Text1. An error in loading is reported, the window is
// never shown, and the result is empty.
std::unique_ptr<Form1> StartForm1();

}  // namespace ui
