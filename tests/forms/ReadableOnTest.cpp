#include <gtest/gtest.h>

#include <QColor>
#include <ostream>

#include "forms/FormLabel.h"

namespace {

struct Ink {
    const char* name;
    QColor background;
    QColor text;
    QColor drawn;
};

void PrintTo(const Ink& ink, std::ostream* out) { *out << ink.name; }

class ReadableOn : public ::testing::TestWithParam<Ink> {};

TEST_P(ReadableOn, KeepsTheTextColourOnlyWhereItReads) {
    const Ink& ink = GetParam();
    EXPECT_EQ(forms::ReadableOn(ink.background, ink.text).name(), ink.drawn.name());
}

const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor LightGrey(192, 192, 192);

INSTANTIATE_TEST_SUITE_P(
    Themes, ReadableOn,
    ::testing::Values(Ink{"light_theme_on_white", White, Black, Black},
                      Ink{"light_theme_on_grey", LightGrey, Black, Black},
                      Ink{"dark_theme_on_white", White, White, Black},
                      Ink{"dark_theme_on_grey", LightGrey, QColor(0xf9, 0xf9, 0xf9), Black},
                      // Dark enough: the theme's own colour stays.
                      Ink{"navy_on_white", White, QColor(0, 0, 128), QColor(0, 0, 128)},
                      Ink{"dark_grey_on_grey", LightGrey, QColor(0x30, 0x30, 0x30),
                          QColor(0x30, 0x30, 0x30)},
                      // Mid grey on white is 3.9 to 1, too faint for text.
                      Ink{"mid_grey_on_white", White, QColor(0x80, 0x80, 0x80), Black},
                      // Saturated theme colours: green is nearly as light as
                      // white (1.4 to 1), blue dark enough (8.6 to 1).
                      Ink{"green_on_white", White, QColor(0, 255, 0), Black},
                      Ink{"blue_on_white", White, QColor(0, 0, 255), QColor(0, 0, 255)}),
    [](const ::testing::TestParamInfo<Ink>& info) { return info.param.name; });

}  // namespace
