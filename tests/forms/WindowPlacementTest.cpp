#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QStyle>
#include <array>
#include <cstdint>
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

struct Told {
    const char* name;
    std::array<std::uint32_t, 4> extents;  // left, right, top, bottom, as the window manager says
    qreal ratio;
    QSize client;
    QRect area;
    QPoint clientOrigin;
};

void PrintTo(const Told& told, std::ostream* out) { *out << told.name; }

class ClientOrigin : public ::testing::TestWithParam<Told> {};

TEST_P(ClientOrigin, FromTheFrameTheWindowManagerTells) {
    const Told& t = GetParam();
    EXPECT_EQ(
        forms::CentredClientOrigin(t.client, forms::FrameFromExtents(t.extents, t.ratio), t.area),
        t.clientOrigin);
}

INSTANTIATE_TEST_SUITE_P(
    WindowManagers, ClientOrigin,
    ::testing::Values(
        // Frame 235 x 430 at 394, 169.
        Told{"openbox", {1, 1, 21, 4}, 1, {233, 405}, {0, 0, 1024, 768}, {395, 190}},
        // The window manager counts device pixels, twice Qt's here: the
        // same frame in Qt's pixels, 235 x 430 at 282, 85.
        Told{"openbox_scale_2", {2, 2, 42, 8}, 2, {233, 405}, {0, 0, 800, 600}, {283, 106}},
        // KWin on XWayland takes no frame request and tells its frame
        // (a title bar, no borders) once it has framed the window: 233 x 443
        // at 523, 290.
        Told{"kwin_xwayland", {0, 0, 38, 0}, 1, {233, 405}, {0, 0, 1280, 1024}, {523, 328}}),
    [](const ::testing::TestParamInfo<Told>& info) { return info.param.name; });

// Where no frame is known, the window stands where it always has.
TEST(CentredFrameOrigin, WithoutAFrameIsQtsCentredPlace) {
    const QSize client(233, 386);
    const QRect area(0, 24, 1023, 743);
    EXPECT_EQ(forms::CentredFrameOrigin(client, {}, area),
              QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, area).topLeft());
}

}  // namespace
