#include "sound/Module1.h"

#include <utility>

#include "runtime/Strings.h"
#include "sound/Player.h"
#include "sound/SoundThread.h"

namespace sound {

SoundPlayer::SoundPlayer()
    : SoundPlayer(std::make_unique<SoundThread>(
          [](const Note& note) { return MakeSoundSystem(SoundLibraries(), note); })) {}

SoundPlayer::SoundPlayer(std::unique_ptr<SoundThread> thread) : thread_(std::move(thread)) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::LoadSound() { thread_->Load(); }

void SoundPlayer::PrepareSound() { thread_->Prepare(); }

void SoundPlayer::PlaySoundFile(const std::u16string& SoundFile) {
    thread_->Play(runtime::ToUtf8(SoundFile));
}

int SoundPlayer::ReportDescriptor() const { return thread_->ReportDescriptor(); }

SoundReports SoundPlayer::TakeReports() { return thread_->TakeReports(); }

bool SoundPlayer::Close() { return thread_->Close(); }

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
