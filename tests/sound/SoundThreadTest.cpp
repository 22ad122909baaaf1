#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/RuntimeError.h"
#include "sound/SoundThread.h"

namespace {

using namespace std::chrono_literals;

// What a fake output saw. Shared with the sound thread, which may outlive
// the test's SoundThread.
class Journal {
public:
    // Opens the gate that the output waits at; a test that fails still ends.
    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Whether the gate opened before the limit.
    bool WaitAtGate() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return open_; });
    }

    void Note(std::vector<std::string>& into, std::string what) {
        {
            const std::lock_guard lock(mutex_);
            into.push_back(std::move(what));
        }
        changed_.notify_all();
    }
    bool WaitFor(const std::vector<std::string>& of, std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return of.size() >= count; });
    }
    std::vector<std::string> Copy(const std::vector<std::string>& of) {
        const std::lock_guard lock(mutex_);
        return of;
    }

    std::vector<std::string> made;     // "made", or "timed out" when the gate stayed shut
    std::vector<std::string> started;  // names, as each Play begins
    std::vector<std::string> played;   // names, as each Play ends
    std::atomic<std::thread::id> madeOn;
    std::atomic<std::thread::id> playedOn;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

class FakeOutput : public sound::SoundOutput {
public:
    FakeOutput(std::shared_ptr<Journal> journal, bool firstPlayWaits)
        : journal_(std::move(journal)), waits_(firstPlayWaits) {}
    void Play(const std::string& name) override {
        journal_->playedOn = std::this_thread::get_id();
        journal_->Note(journal_->started, name);
        if (std::exchange(waits_, false)) journal_->WaitAtGate();
        journal_->Note(journal_->played, name);
    }

private:
    std::shared_ptr<Journal> journal_;
    bool waits_;
};

enum class Wait { ToMake, AtFirstPlay };

sound::MakeOutput MakeFake(const std::shared_ptr<Journal>& journal, Wait wait) {
    return [journal, wait]() -> std::unique_ptr<sound::SoundOutput> {
        journal->madeOn = std::this_thread::get_id();
        const bool opened = wait != Wait::ToMake || journal->WaitAtGate();
        journal->Note(journal->made, opened ? "made" : "timed out");
        return std::make_unique<FakeOutput>(journal, wait == Wait::AtFirstPlay);
    };
}

// As with a wedged sound server: the device takes its time to open.
TEST(SoundThreadTest, OpensTheDeviceAndPlaysOnItsOwnThreadWhileTheCallerGoesOn) {
    auto journal = std::make_shared<Journal>();
    sound::SoundThread thread(MakeFake(journal, Wait::ToMake));
    thread.Prepare();
    thread.Play("chi.wav");
    thread.Play("santou.wav");
    EXPECT_TRUE(journal->Copy(journal->made).empty()) << "the caller waited for the device";
    journal->Open();

    ASSERT_TRUE(journal->WaitFor(journal->played, 1));
    EXPECT_EQ(journal->Copy(journal->made), std::vector<std::string>{"made"});
    EXPECT_NE(journal->madeOn.load(), std::this_thread::get_id());
    EXPECT_NE(journal->playedOn.load(), std::this_thread::get_id());
    // The miss asked for while the device opened gave way to the newer sound.
    EXPECT_EQ(journal->Copy(journal->played), std::vector<std::string>{"santou.wav"});
}

TEST(SoundThreadTest, ANewerRequestReplacesOneNotYetStarted) {
    auto journal = std::make_shared<Journal>();
    sound::SoundThread thread(MakeFake(journal, Wait::AtFirstPlay));
    thread.Play("first.wav");
    ASSERT_TRUE(journal->WaitFor(journal->started, 1));
    thread.Play("stale.wav");
    thread.Play("newest.wav");
    journal->Open();

    ASSERT_TRUE(journal->WaitFor(journal->played, 2));
    EXPECT_EQ(journal->Copy(journal->played),
              (std::vector<std::string>{"first.wav", "newest.wav"}));
}

// The program's end must never wait for a thread held by the sound server.
TEST(SoundThreadTest, GoingAwayNeverWaitsForTheThread) {
    auto journal = std::make_shared<Journal>();
    auto thread = std::make_unique<sound::SoundThread>(MakeFake(journal, Wait::ToMake));
    thread->Play("chi.wav");
    while (journal->madeOn.load() == std::thread::id()) std::this_thread::sleep_for(1ms);
    thread.reset();
    EXPECT_TRUE(journal->Copy(journal->made).empty()) << "the end waited for the thread";
    journal->Open();
}

TEST(SoundThreadTest, AFailureToBindIsReportedOnceAtTheFirstSoundNotWhenPrepared) {
    struct Reports {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> messages;
        std::atomic<int> attempts{0};
        std::atomic<bool> soundAsked{false};
        bool askedWhenReported = false;
    };
    auto reports = std::make_shared<Reports>();
    sound::SoundThread thread([reports]() -> std::unique_ptr<sound::SoundOutput> {
        ++reports->attempts;
        throw runtime::RuntimeError(runtime::ErrorKind::LibraryBinding,
                                    "libSDL2 を読み込めません。");
    });
    thread.SetErrorHandler([reports](const runtime::RuntimeError& error) {
        {
            const std::lock_guard lock(reports->mutex);
            reports->messages.push_back(error.what());
            reports->askedWhenReported = reports->soundAsked;
        }
        reports->changed.notify_all();
    });

    thread.Prepare();
    while (reports->attempts == 0) std::this_thread::sleep_for(1ms);
    reports->soundAsked = true;
    thread.Play("chi.wav");
    std::unique_lock lock(reports->mutex);
    ASSERT_TRUE(reports->changed.wait_for(lock, 10s, [&] { return !reports->messages.empty(); }));
    EXPECT_TRUE(reports->askedWhenReported) << "reported before any sound was asked for";
    ASSERT_EQ(reports->messages.size(), 1u);
    EXPECT_NE(reports->messages[0].find("libSDL2 を読み込めません。"), std::string::npos);
    EXPECT_EQ(reports->attempts, 1) << "the libraries were bound again";
}

}  // namespace
