#include "forms/FormLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "forms/FormFonts.h"

namespace forms {
namespace {

// QTextLayout breaks lines at the Unicode line separator only.
QString WithLineSeparators(QString text) {
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

constexpr qreal Unbounded = 1e6;

// Relative luminance as the web's accessibility guidelines define it.
qreal Luminance(const QColor& colour) {
    const auto linear = [](qreal c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// What those guidelines ask of body text.
constexpr qreal LeastContrast = 4.5;

}  // namespace

QColor ReadableOn(const QColor& background, const QColor& text) {
    const qreal a = Luminance(background) + 0.05;
    const qreal b = Luminance(text) + 0.05;
    return std::max(a, b) / std::min(a, b) >= LeastContrast ? text : QColor(Qt::black);
}

// The list file's text is shown as it stands, never as markup.
FormLabel::FormLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

qreal FormLabel::LayOut(QTextLayout& layout, qreal width) const {
    const QFontInfo info = fontInfo();
    const qreal pitch = DesignLinePitch(info);
    const qreal baseline = DesignBaseline(info);
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                  : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFont(font());
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lines * pitch + baseline - line.ascent()));
        ++lines;
    }
    layout.endLayout();
    return lines * pitch;
}

QSize FormLabel::sizeHint() const {
    QTextLayout layout(WithLineSeparators(text()));
    const qreal height = LayOut(layout, Unbounded);
    qreal width = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        width = std::max(width, layout.lineAt(i).naturalTextWidth());
    }
    const QMargins frame = contentsMargins();
    return QSize(static_cast<int>(std::ceil(width)) + frame.left() + frame.right(),
                 static_cast<int>(std::ceil(height)) + frame.top() + frame.bottom());
}

QSize FormLabel::minimumSizeHint() const { return sizeHint(); }

void FormLabel::SetFixedBackground(const QColor& background) {
    fixedBackground_ = background;
    QPalette fixed = palette();
    fixed.setColor(QPalette::Window, background);
    setPalette(fixed);
    setAutoFillBackground(true);
}

void FormLabel::paintEvent(QPaintEvent*) {
    // Worked out at each paint, so a theme changed while the program runs is
    // followed too.
    const QColor ink = fixedBackground_
                           ? ReadableOn(*fixedBackground_, palette().color(foregroundRole()))
                           : palette().color(foregroundRole());
    QPainter painter(this);
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    frame.palette.setColor(foregroundRole(), ink);
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, this);
    const QRect area = contentsRect();
    QTextLayout layout(WithLineSeparators(text()));
    const qreal height = LayOut(layout, area.width());
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter) {
        top += (area.height() - height) / 2;
    } else if (alignment() & Qt::AlignBottom) {
        top += area.height() - height;
    }
    // Like a label of the design, text below the bottom edge is not shown.
    painter.setClipRect(area);
    painter.setPen(ink);
    layout.draw(&painter, QPointF(area.left(), top));
}

}  // namespace forms
