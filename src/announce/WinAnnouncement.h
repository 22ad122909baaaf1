// The win announcement: hands the prize name to the win dialog through the
// clipboard, starts the prize's sound and shows the dialog modally.
#pragma once

#include <string>

class QWidget;

namespace sound {
class SoundPlayer;
}

namespace announce {

// Returns once the user has dismissed the dialog. The dialog is created at
// the first win and kept; it is centred on owner. The sound plays on player.
void AnnounceWin(const std::u16string& PrizeName, QWidget* owner, sound::SoundPlayer& player);

}  // namespace announce
