// Form geometry as it was designed: twips (1/1440 inch), 15 to the logical
// pixel at 96 dots per inch. Every pixel value of a form comes through here;
// Qt's high-DPI scaling takes it from there.
#pragma once

#include <QRect>

namespace forms {

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

constexpr int TwipsToPixels(int twips) { return (twips + 7) / 15; }

inline QRect TwipsToPixels(const TwipsRect& r) {
    return {TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width),
            TwipsToPixels(r.height)};
}

}  // namespace forms
