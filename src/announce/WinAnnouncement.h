// The win announcement: hands the prize name to the win dialog through the
// clipboard, starts the prize's sound and shows the dialog modally.
#pragma once

#include <memory>
#include <string>

class QWidget;

namespace sound {
class SoundPlayer;
}

namespace announce {

class Form2;

class WinAnnouncement {
public:
    // The dialog is centred on owner, which must outlive the announcement, as
    // must player, where the prize's sound plays.
    WinAnnouncement(QWidget* owner, sound::SoundPlayer& player);
    WinAnnouncement(const WinAnnouncement&) = delete;
    WinAnnouncement& operator=(const WinAnnouncement&) = delete;
    ~WinAnnouncement();

    // Returns once the user has dismissed the dialog. The dialog is made at
    // the first win and kept, so every win shows the same one.
    void AnnounceWin(const std::u16string& PrizeName);

private:
    QWidget* owner_;
    sound::SoundPlayer& player_;
    std::unique_ptr<Form2> form2_;
};

}  // namespace announce
