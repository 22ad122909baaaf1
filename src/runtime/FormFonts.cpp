#include "runtime/FormFonts.h"

#include <QString>
#include <QStringList>

namespace runtime {

void InstallFontSubstitutes() {
    static const bool installed = [] {
        QFont::insertSubstitutions(
            QString::fromUtf16(MinchoFamily),
            {QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")});
        QFont::insertSubstitutions(
            QString::fromUtf16(GothicFamily),
            {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
        return true;
    }();
    static_cast<void>(installed);
}

namespace {

QFont MakeFont(const char16_t* family, qreal points, QFont::Weight weight) {
    InstallFontSubstitutes();
    QFont font(QString::fromUtf16(family));
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

}  // namespace

QFont MinchoFont(qreal points, QFont::Weight weight) {
    return MakeFont(MinchoFamily, points, weight);
}

QFont GothicFont(qreal points, QFont::Weight weight) {
    return MakeFont(GothicFamily, points, weight);
}

}  // namespace runtime
