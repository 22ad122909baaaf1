// The sound thread with a recording device, gates the test opens step by step
// and an idle timer the test expires by hand: every wait is for an event,
// never for time, so no order here depends on how threads are scheduled.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/RuntimeError.h"
#include "sound/SoundThread.h"

namespace {

using namespace std::chrono_literals;
using sound::SoundThread;

// Only for a test that fails: every wait that should end does so at once.
constexpr auto Limit = 10s;

// What the fakes did, in order, and on which thread. Shared with the sound
// thread, which may outlive the test's SoundThread.
class Journal {
public:
    Journal() : caller_(std::this_thread::get_id()) {}

    void Note(const std::string& event) {
        {
            const std::lock_guard lock(mutex_);
            events_.push_back(event);
            if (std::this_thread::get_id() == caller_) onCaller_.push_back(event);
        }
        changed_.notify_all();
    }
    bool WaitFor(const std::string& event, std::size_t count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, Limit, [&] {
            return std::size_t(std::count(events_.begin(), events_.end(), event)) >= count;
        });
    }
    std::vector<std::string> Events() {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    // What the fakes did on the test's own thread: nothing, ever.
    std::vector<std::string> OnCaller() {
        const std::lock_guard lock(mutex_);
        return onCaller_;
    }

    // A gate shut until the test opens it; a fake notes "at <gate>" on arrival.
    void Shut(const std::string& gate) {
        const std::lock_guard lock(mutex_);
        shut_.insert(gate);
    }
    void Open(const std::string& gate) {
        {
            const std::lock_guard lock(mutex_);
            shut_.erase(gate);
        }
        changed_.notify_all();
    }
    void Pass(const std::string& gate) {
        Note("at " + gate);
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, Limit, [&] { return shut_.count(gate) == 0; });
    }

    std::atomic<bool> playing = false;  // what the device says
    std::atomic<bool> failToPlay = false;

private:
    const std::thread::id caller_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::string> onCaller_;
    std::set<std::string> shut_;
};

class RecordingDevice : public sound::SoundDevice {
public:
    explicit RecordingDevice(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    ~RecordingDevice() override { journal_->Note("close"); }
    void Play(const std::string& name) override {
        journal_->Pass("play");
        journal_->Note("play " + name);
        if (journal_->failToPlay) {
            throw runtime::RuntimeError(runtime::ErrorKind::LibraryBinding,
                                        "libSDL2_mixer を読み込めません。");
        }
    }
    bool Playing() override { return journal_->playing; }

private:
    std::shared_ptr<Journal> journal_;
};

class RecordingSystem : public sound::SoundSystem {
public:
    explicit RecordingSystem(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    std::unique_ptr<sound::SoundDevice> Open() override {
        journal_->Pass("open");
        journal_->Note("open");
        return std::make_unique<RecordingDevice>(journal_);
    }

private:
    std::shared_ptr<Journal> journal_;
};

sound::MakeSystem Recording(const std::shared_ptr<Journal>& journal) {
    return [journal](const sound::Note&) -> std::unique_ptr<sound::SoundSystem> {
        journal->Pass("bind");
        journal->Note("bind");
        return std::make_unique<RecordingSystem>(journal);
    };
}

// Expired by the test, never by time. Wait notes "idle" as it starts.
class ManualTimer : public sound::IdleTimer {
public:
    explicit ManualTimer(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

    bool Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
              const std::function<bool()>& asked) override {
        mutex_ = lock.mutex();
        wake_ = &wake;
        if (asked()) return false;
        journal_->Note("idle");
        wake.wait(lock, [&] { return asked() || expired_; });
        return !asked() && std::exchange(expired_, false);
    }
    // Only once the journal shows the thread idle.
    void Expire() {
        // Read before the thread can wake and wait again.
        std::condition_variable* const wake = wake_;
        {
            const std::lock_guard lock(*mutex_);
            expired_ = true;
        }
        wake->notify_all();
    }

private:
    std::shared_ptr<Journal> journal_;
    std::mutex* mutex_ = nullptr;
    std::condition_variable* wake_ = nullptr;
    bool expired_ = false;  // under the thread's mutex
};

struct Fixture {
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    ManualTimer* timer = nullptr;
    std::unique_ptr<SoundThread> thread = [this] {
        auto manual = std::make_unique<ManualTimer>(journal);
        timer = manual.get();
        return std::make_unique<SoundThread>(Recording(journal), std::move(manual));
    }();
};

using Events = std::vector<std::string>;

TEST(SoundThreadTest, OpensBeforeTheFirstSoundClosesWhenIdleAndReopensForTheNext) {
    Fixture f;
    f.thread->Prepare();  // a digit typed
    ASSERT_TRUE(f.journal->WaitFor("idle", 1));
    f.thread->Play("chi.wav");
    ASSERT_TRUE(f.journal->WaitFor("idle", 2));
    f.timer->Expire();
    ASSERT_TRUE(f.journal->WaitFor("close"));
    f.thread->Play("santou.wav");
    ASSERT_TRUE(f.journal->WaitFor("idle", 3));

    EXPECT_EQ(f.journal->Events(),
              (Events{"at bind", "bind", "at open", "open", "idle", "at play", "play chi.wav",
                      "idle", "close", "at open", "open", "at play", "play santou.wav", "idle"}));
    EXPECT_EQ(f.journal->OnCaller(), Events{}) << "the caller's thread did the thread's work";
}

TEST(SoundThreadTest, ASoundStillPlayingKeepsTheDeviceForAnotherIdleTime) {
    Fixture f;
    f.journal->playing = true;
    f.thread->Play("long.wav");
    ASSERT_TRUE(f.journal->WaitFor("idle", 1));
    f.timer->Expire();
    ASSERT_TRUE(f.journal->WaitFor("idle", 2));
    f.journal->playing = false;  // the thread is waiting, and reads it only once expired
    f.timer->Expire();
    ASSERT_TRUE(f.journal->WaitFor("close"));

    EXPECT_EQ(f.journal->Events(), (Events{"at bind", "bind", "at open", "open", "at play",
                                           "play long.wav", "idle", "idle", "close"}));
}

TEST(SoundThreadTest, LoadingBindsTheLibrariesWithoutOpeningTheDevice) {
    Fixture f;
    f.thread->Load();
    ASSERT_TRUE(f.journal->WaitFor("bind"));
    EXPECT_TRUE(f.thread->Close());
    EXPECT_EQ(f.journal->Events(), (Events{"at bind", "bind"}));
}

// As with a wedged sound server: the device takes its time to open.
TEST(SoundThreadTest, OpensTheDeviceAndPlaysOnItsOwnThreadWhileTheCallerGoesOn) {
    Fixture f;
    f.journal->Shut("open");
    f.thread->Prepare();
    ASSERT_TRUE(f.journal->WaitFor("at open"));
    f.thread->Play("chi.wav");
    // However long the caller is held up here, the thread is at the gate.
    f.thread->Play("santou.wav");
    f.journal->Open("open");
    ASSERT_TRUE(f.journal->WaitFor("idle"));

    // The miss asked for while the device opened gave way to the newer sound.
    EXPECT_EQ(f.journal->Events(),
              (Events{"at bind", "bind", "at open", "open", "at play", "play santou.wav", "idle"}));
    EXPECT_EQ(f.journal->OnCaller(), Events{});
}

TEST(SoundThreadTest, ANewerRequestReplacesOneNotYetStarted) {
    Fixture f;
    f.journal->Shut("play");
    f.thread->Play("first.wav");
    ASSERT_TRUE(f.journal->WaitFor("at play"));
    f.thread->Play("stale.wav");
    f.thread->Play("newest.wav");
    f.journal->Open("play");
    ASSERT_TRUE(f.journal->WaitFor("idle"));

    EXPECT_EQ(f.journal->Events(),
              (Events{"at bind", "bind", "at open", "open", "at play", "play first.wav", "at play",
                      "play newest.wav", "idle"}));
}

TEST(SoundThreadTest, ClosingEndsAFreeThreadWhichClosesTheDeviceOnItself) {
    Fixture f;
    f.thread->Play("chi.wav");
    ASSERT_TRUE(f.journal->WaitFor("idle"));
    EXPECT_TRUE(f.thread->Close());
    EXPECT_EQ(f.journal->Events().back(), "close");
    EXPECT_EQ(f.journal->OnCaller(), Events{});
}

// The program's end must never wait for a thread held by the sound server.
struct HeldRow {
    const char* name;
    const char* gate;
};

class HeldThreadTest : public testing::TestWithParam<HeldRow> {};

TEST_P(HeldThreadTest, ClosingGivesUpAndGoingAwayNeverWaits) {
    Fixture f;
    f.journal->Shut(GetParam().gate);
    f.thread->Play("chi.wav");
    ASSERT_TRUE(f.journal->WaitFor(std::string("at ") + GetParam().gate));
    EXPECT_FALSE(f.thread->Close()) << "closed while the thread was held";
    f.thread.reset();
    EXPECT_EQ(f.journal->Events().back(), std::string("at ") + GetParam().gate)
        << "the end waited for the thread";
    f.journal->Open(GetParam().gate);
}

INSTANTIATE_TEST_SUITE_P(Table, HeldThreadTest,
                         testing::Values(HeldRow{"binding", "bind"}, HeldRow{"opening", "open"}),
                         [](const testing::TestParamInfo<HeldRow>& info) {
                             return std::string(info.param.name);
                         });

bool Readable(int descriptor) {
    pollfd poll{descriptor, POLLIN, 0};
    return ::poll(&poll, 1, 10'000) == 1;
}

TEST(SoundThreadTest, AFailureToBindIsNotReportedWhenOnlyPrepared) {
    auto journal = std::make_shared<Journal>();
    SoundThread thread([journal](const sound::Note&) -> std::unique_ptr<sound::SoundSystem> {
        journal->Note("bind");
        throw runtime::RuntimeError(runtime::ErrorKind::LibraryBinding,
                                    "libSDL2 を読み込めません。");
    });
    thread.Prepare();
    ASSERT_TRUE(journal->WaitFor("bind"));
    ASSERT_TRUE(thread.Close());
    EXPECT_FALSE(thread.TakeReports().failure) << "reported before any sound was asked for";
}

TEST(SoundThreadTest, AFailureToBindIsReportedAtTheFirstSoundWithoutBindingAgain) {
    auto journal = std::make_shared<Journal>();
    SoundThread thread([journal](const sound::Note&) -> std::unique_ptr<sound::SoundSystem> {
        journal->Note("bind");
        throw runtime::RuntimeError(runtime::ErrorKind::LibraryBinding,
                                    "libSDL2 を読み込めません。");
    });
    thread.Play("chi.wav");
    ASSERT_TRUE(Readable(thread.ReportDescriptor()));
    const sound::SoundReports reports = thread.TakeReports();
    ASSERT_TRUE(reports.failure);
    EXPECT_NE(std::string(reports.failure->what()).find("libSDL2 を読み込めません。"),
              std::string::npos);
    thread.Play("chi.wav");
    ASSERT_TRUE(thread.Close());
    EXPECT_FALSE(thread.TakeReports().failure) << "reported again";
    EXPECT_EQ(journal->Events(), Events{"bind"}) << "the libraries were bound again";
}

// As when SDL2_mixer is missing: every sound that needs it fails, and the
// error box must not stack up.
TEST(SoundThreadTest, AFailureAtEverySoundIsReportedOnce) {
    Fixture f;
    f.journal->failToPlay = true;
    f.thread->Play("first.ogg");
    ASSERT_TRUE(Readable(f.thread->ReportDescriptor()));
    EXPECT_TRUE(f.thread->TakeReports().failure);
    f.thread->Play("second.ogg");
    ASSERT_TRUE(f.journal->WaitFor("play second.ogg"));
    f.thread->Play("third.ogg");
    ASSERT_TRUE(f.journal->WaitFor("play third.ogg"));
    ASSERT_TRUE(f.thread->Close());  // the thread has finished with the third
    EXPECT_FALSE(f.thread->TakeReports().failure) << "the error was reported again";
}

TEST(SoundThreadTest, TheLibrariesMessagesWaitForTheCaller) {
    auto journal = std::make_shared<Journal>();
    SoundThread thread([journal](const sound::Note& note) -> std::unique_ptr<sound::SoundSystem> {
        note("ALSA lib confmisc.c:767:(parse_card) cannot find card '0'");
        return std::make_unique<RecordingSystem>(journal);
    });
    thread.Load();
    ASSERT_TRUE(Readable(thread.ReportDescriptor()));
    EXPECT_EQ(thread.TakeReports().messages,
              Events{"ALSA lib confmisc.c:767:(parse_card) cannot find card '0'"});
}

}  // namespace
