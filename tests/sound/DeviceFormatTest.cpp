#include <gtest/gtest.h>

#include <string>

#include "sound/DeviceFormat.h"

namespace {

struct BufferRow {
    const char* driver;
    int frames;
};

class BufferFramesTest : public testing::TestWithParam<BufferRow> {};

// Shorter chops the sound on the pipewire driver; longer adds latency on
// every other (bench/sound_latency measures both).
TEST_P(BufferFramesTest, IsChosenByTheDriver) {
    EXPECT_EQ(sound::BufferFramesFor(GetParam().driver), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Table, BufferFramesTest,
                         testing::Values(BufferRow{"pipewire", 1024}, BufferRow{"pulseaudio", 256},
                                         BufferRow{"alsa", 256}, BufferRow{"disk", 256},
                                         BufferRow{"dummy", 256}, BufferRow{"", 256}),
                         [](const testing::TestParamInfo<BufferRow>& info) {
                             return *info.param.driver ? std::string(info.param.driver)
                                                       : std::string("none");
                         });

}  // namespace
