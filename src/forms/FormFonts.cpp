#include "forms/FormFonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <cmath>
#include <mutex>

namespace forms {

void InstallFontSubstitutes() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        QFont::insertSubstitutions(
            QString::fromUtf16(MinchoFamily),
            {QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")});
        QFont::insertSubstitutions(
            QString::fromUtf16(GothicFamily),
            {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    });
}

namespace {

QFont MakeFont(const char16_t* family, qreal points, QFont::Weight weight) {
    InstallFontSubstitutes();
    QFont font(QString::fromUtf16(family));
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

constexpr qreal IdeographicAscent = 0.88;
constexpr qreal DesignDigitWidth = 0.5;

}  // namespace

QFont MinchoFont(qreal points, QFont::Weight weight) {
    return MakeFont(MinchoFamily, points, weight);
}

QFont GothicFont(qreal points, QFont::Weight weight) {
    return MakeFont(GothicFamily, points, weight);
}

qreal DesignLinePitch(const QFontInfo& font) { return font.pixelSize(); }

qreal DesignBaseline(const QFontInfo& font) { return IdeographicAscent * font.pixelSize(); }

QFont WithHalfEmDigits(QFont font) {
    const qreal em = QFontInfo(font).pixelSize();
    const qreal digit = QFontMetricsF(font).horizontalAdvance(u'0');
    if (digit > DesignDigitWidth * em) {
        font.setStretch(static_cast<int>(std::floor(100 * DesignDigitWidth * em / digit)));
    }
    return font;
}

}  // namespace forms
