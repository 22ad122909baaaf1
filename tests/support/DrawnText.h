// The text a widget draws, as the painter is handed it: what a style
// actually shows, elided or not, whatever the font's pixels look like.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <QTextItem>
#include <QWidget>

class DrawnText : public QPaintDevice {
public:
    // Renders widget and keeps the text of every text item painted, in order.
    explicit DrawnText(QWidget* widget) : size_(widget->size()), dpi_(widget->logicalDpiX()) {
        widget->render(this);
    }

    const QString& text() const { return engine_.text; }

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return dpi_;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(metric);
        }
    }

private:
    class Recorder : public QPaintEngine {
    public:
        Recorder() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Everything but text is dropped; Qt's own fallbacks would call each other.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { text += item.text(); }
        Type type() const override { return User; }

        QString text;
    };

    QSize size_;
    int dpi_;
    mutable Recorder engine_;
};
