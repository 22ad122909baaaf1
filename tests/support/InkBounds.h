// Where text landed in a widget's picture: the bounding box, in device pixels,
// of the pixels that a predicate calls ink.
#pragma once

#include <QImage>
#include <QRect>
#include <functional>

inline QRect InkBounds(const QImage& image, const QRect& area,
                       const std::function<bool(int x, int y)>& isInk) {
    QRect bounds;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (isInk(x, y)) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The pixels in which two pictures of the same widget differ.
inline QRect DifferenceBounds(const QImage& before, const QImage& after) {
    return InkBounds(after, after.rect(),
                     [&](int x, int y) { return before.pixel(x, y) != after.pixel(x, y); });
}

// Pixels darker than mid grey.
inline QRect DarkBounds(const QImage& image, const QRect& area) {
    return InkBounds(image, area, [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; });
}
