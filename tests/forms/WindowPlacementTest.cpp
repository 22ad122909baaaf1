#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QStyle>
#include <ostream>

#include "forms/WindowPlacement.h"

namespace {

struct Placement {
    const char* name;
    QSize client;
    QMargins frame;  // left, top, right, bottom
    QRect area;
};

void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }

class CentredFrame : public ::testing::TestWithParam<Placement> {};

// The frame, not the client area, stands centred: to the pixel, or half a
// pixel up and left when the sizes leave an odd one over.
TEST_P(CentredFrame, FrameIsCentredInTheArea) {
    const Placement& p = GetParam();
    const QRect framed(forms::CentredFrameOrigin(p.client, p.frame, p.area),
                       p.client.grownBy(p.frame));
    const int dx = (2 * p.area.x() + p.area.width()) - (2 * framed.x() + framed.width());
    const int dy = (2 * p.area.y() + p.area.height()) - (2 * framed.y() + framed.height());
    EXPECT_TRUE(dx == 0 || dx == 1) << dx;
    EXPECT_TRUE(dy == 0 || dy == 1) << dy;
    EXPECT_TRUE(p.area.contains(framed)) << framed.x() << "," << framed.y();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CentredFrame,
    ::testing::Values(Placement{"openbox", {233, 386}, {1, 21, 1, 4}, {0, 0, 1024, 768}},
                      Placement{"xfwm4", {233, 386}, {4, 28, 4, 4}, {0, 0, 1024, 768}},
                      Placement{"no_frame", {233, 386}, {}, {0, 0, 1024, 768}},
                      Placement{"odd_sizes", {233, 387}, {2, 23, 3, 5}, {0, 0, 1023, 767}},
                      // A panel at the top: the available area starts below it.
                      Placement{"panel_on_top", {233, 386}, {1, 21, 1, 4}, {0, 32, 1920, 1048}},
                      Placement{"second_screen", {466, 772}, {2, 42, 2, 8}, {1920, 0, 2560, 1440}}),
    [](const ::testing::TestParamInfo<Placement>& info) { return info.param.name; });

// Where no frame is known, the window stands where it always has.
TEST(CentredFrameOrigin, WithoutAFrameIsQtsCentredPlace) {
    const QSize client(233, 386);
    const QRect area(0, 24, 1023, 743);
    EXPECT_EQ(forms::CentredFrameOrigin(client, {}, area),
              QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, area).topLeft());
}

}  // namespace
