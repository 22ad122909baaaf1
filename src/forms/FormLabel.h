// A label of the forms: its plain text is laid out in the design font's
// lines, one em apart with the baseline where the design puts it, whatever
// the substitute's own line spacing. Alignment, word wrap, frame and colours
// are QLabel's.
#pragma once

#include <QColor>
#include <QLabel>
#include <optional>

class QTextLayout;

namespace forms {

// The text colour to draw on background: text where it reads well there,
// black otherwise. A dark theme's light text would vanish on a light
// background that the design fixes.
QColor ReadableOn(const QColor& background, const QColor& text);

class FormLabel : public QLabel {
    Q_OBJECT
public:
    explicit FormLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A background of the design's own, whatever the theme; the text and a
    // plain border take a colour that reads on it.
    void SetFixedBackground(const QColor& background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines of width (none: no wrapping); gives its height.
    qreal LayOut(QTextLayout& layout, qreal width) const;

    std::optional<QColor> fixedBackground_;
};

}  // namespace forms
