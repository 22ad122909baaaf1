#include "forms/FormLabel.h"

#include <QPainter>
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

}  // namespace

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

void FormLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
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
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

}  // namespace forms
