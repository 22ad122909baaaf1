// A label of the forms: its plain text is laid out in the design font's
// lines, one em apart with the baseline where the design puts it, whatever
// the substitute's own line spacing. Alignment, word wrap, frame and colours
// are QLabel's.
#pragma once

#include <QLabel>

class QTextLayout;

namespace forms {

class FormLabel : public QLabel {
    Q_OBJECT
public:
    explicit FormLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines of width (none: no wrapping); gives its height.
    qreal LayOut(QTextLayout& layout, qreal width) const;
};

}  // namespace forms
