// Helpers for tests that listen to the program's sound output through SDL's
// disk audio driver, which writes the mixed samples to a raw file at about
// real time. Test sounds use the device's own format (44100 Hz, 16-bit,
// stereo), so they reach the output sample for sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace soundtest {

constexpr int kRate = 44100;
// Enough output to be past what the device had mixed before a call.
constexpr std::size_t kDeviceLagFrames = 4096;

// One value a frame; both channels carry it.
using Samples = std::vector<std::int16_t>;

// A sawtooth that never touches zero: first, first + step, ... for period
// values, then again.
Samples Sawtooth(std::size_t frames, int first, int step, int period);

void WriteWav(const std::filesystem::path& file, const Samples& samples);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// Index of the first frame from which output holds the whole of sound.
std::optional<std::size_t> FindWhole(const Samples& output, const Samples& sound);
bool AllSilent(const Samples& output, std::size_t from, std::size_t to);

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder);
    ~ScopedWorkingFolder();
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path saved_;
};

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sends the process's sound to a raw file and makes a temporary folder the
// working folder, for as long as it lives. The device reads the environment
// only when it opens, at the process's first sound.
class DiskCapture {
public:
    DiskCapture();

    const std::filesystem::path& folder() const { return folder_.path(); }
    // Frames written so far.
    std::size_t Frames() const;
    // The left channel from a frame on.
    Samples From(std::size_t frame) const;
    // Polls the output from frame on until done says yes, for at most ten
    // seconds; gives the last output read.
    Samples WaitFor(std::size_t frame, const std::function<bool(const Samples&)>& done) const;

private:
    TemporaryFolder folder_;
    std::filesystem::path output_;
    ScopedEnvironment driver_;
    ScopedEnvironment file_;
    ScopedWorkingFolder workingFolder_;
};

}  // namespace soundtest
