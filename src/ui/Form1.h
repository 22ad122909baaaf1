// The main window and the program's start. Form1 owns the one DigitMatcher:
// its load event shows the list the loader returns and hands the entries to
// the matcher, every character typed into Text1 goes to the matcher, and the
// matcher reaches the controls back through a MatcherOutput of the window's
// own, which no other caller sees. The window itself decides nothing.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

#include "matcher/DigitMatcher.h"

class QAction;
class QLabel;
class QMenu;

namespace announce {
class WinAnnouncement;
}

namespace forms {
class FormLabel;
}

namespace sound {
class SoundPlayer;
}

namespace ui {

class EntryBox;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // Plays its sounds, and the win announcement's, on player.
    explicit Form1(sound::SoundPlayer& player);
    ~Form1() override;

    // Loads the list; raises the run-time error of the loader.
    void Form_Load();

    void SetTitle(const std::u16string& title);
    // Every entry followed by CR LF.
    void SetList(const std::u16string& listText);

signals:
    // Once, after the window's first paint has been done: what can wait
    // until the window is on the screen starts from here.
    void firstPainted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the matcher reaches: the window's controls, the speaker and the
    // win announcement.
    class Output : public matcher::MatcherOutput {
    public:
        explicit Output(Form1& form) : form_(form) {}
        void SetEntryText(const std::u16string& text) override;
        void SetCounterText(const std::u16string& text) override;
        void PlayBeep() override;
        void PlaySoundFile(const std::u16string& SoundFile) override;
        void AnnounceWin(const std::u16string& PrizeName) override;

    private:
        Form1& form_;
    };

    void Text1_KeyPress(std::int16_t KeyAscii);
    void File1_Click();
    void Help1_Click();

    forms::FormLabel* AddLabel(const char* name, const QFont& font, Qt::Alignment alignment);

    QWidget* client_;
    EntryBox* Text1;  // the entry box: the digits typed so far
    QLabel* Label5;   // the list's title, at the top
    QLabel* Label4;   // the counter: which digit from the right comes next
    QLabel* Label3;   // "下", before the counter
    QLabel* Label2;   // "桁をボックスに入力して下さい", after the counter
    QLabel* Label1;   // the list: one entry a line
    QMenu* File0;     // the ﾌｧｲﾙ menu
    QAction* File1;   // 終了: ends the program
    QMenu* Help0;     // the ﾍﾙﾌﾟ menu
    QAction* Help1;   // バージョン情報: the About box

    sound::SoundPlayer& player_;
    bool firstPaintDone_ = false;
    std::unique_ptr<announce::WinAnnouncement> winAnnouncement_;
    Output output_{*this};
    matcher::DigitMatcher digitMatcher_{output_};
};

// Creates Form1, runs Form_Load and shows the window centred on the screen
// with the focus in Text1. An error in loading is raised before the window
// is ever shown.
std::unique_ptr<Form1> StartForm1(sound::SoundPlayer& player);

}  // namespace ui
