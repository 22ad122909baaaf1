// A dark theme for as long as it lives: Fusion with light text on dark
// backgrounds, the colours of qt6ct's "darker" scheme, as a dark desktop
// gives Qt programs.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>

class DarkTheme {
public:
    DarkTheme() : style_(QApplication::style()->name()), palette_(QApplication::palette()) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QPalette dark(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));
        for (QPalette::ColorRole light :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) {
            dark.setColor(light, Qt::white);
        }
        dark.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
        QApplication::setPalette(dark);
    }
    ~DarkTheme() {
        QApplication::setStyle(style_);
        QApplication::setPalette(palette_);
    }
    DarkTheme(const DarkTheme&) = delete;
    DarkTheme& operator=(const DarkTheme&) = delete;

private:
    QString style_;
    QPalette palette_;
};

// Pixels lighter than mid grey.
inline bool IsLight(QRgb pixel) { return qGray(pixel) >= 128; }
