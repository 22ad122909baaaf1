#include "sound/Module1.h"

#include <memory>
#include <utility>

#include "runtime/Strings.h"
#include "sound/MixerLibrary.h"
#include "sound/Player.h"
#include "sound/SoundThread.h"

namespace sound {
namespace {

// Never destroyed: at the program's end the thread may be held by a wedged
// sound server, and nothing may wait for it. The process's end releases the
// device.
SoundThread& TheSoundThread() {
    static SoundThread* const thread =
        new SoundThread([] { return MakePlayer(SdlLibraryName, MixerLibraryName); });
    return *thread;
}

}  // namespace

void PrepareSound() { TheSoundThread().Prepare(); }

void SetSoundErrorHandler(SoundErrorHandler handler) {
    TheSoundThread().SetErrorHandler(std::move(handler));
}

void PlaySoundFile(const std::u16string& SoundFile) {
    TheSoundThread().Play(runtime::ToUtf8(SoundFile));
}

std::u16string PrizeSound(const std::u16string& PrizeName) {
    struct Row {
        std::u16string_view prize;
        std::u16string_view sound;
    };
    static constexpr Row SoundOfPrize[] = {
        {u"四等", u"yontou.wav"},
        {u"三等", u"santou.wav"},
        {u"二等", u"nitou.wav"},
        {u"一等", u"ichitou.wav"},
    };
    for (const Row& row : SoundOfPrize) {
        if (PrizeName == row.prize) return std::u16string(row.sound);
    }
    return u"atari.wav";
}

}  // namespace sound
