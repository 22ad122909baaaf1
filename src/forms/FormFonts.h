// The two Japanese fonts of the forms, asked for by their Windows names, and
// the design fonts' metrics that the substitutes are made to keep.
// MinchoFont and GothicFont install the substitutes first.
#pragma once

#include <QFont>

class QFontInfo;

namespace forms {

inline constexpr char16_t MinchoFamily[] = u"ＭＳ Ｐ明朝";
inline constexpr char16_t GothicFamily[] = u"ＭＳ Ｐゴシック";

// Maps the Windows names to the IPA proportional fonts, then Noto CJK.
// Without it fontconfig picks a font without proper Japanese proportional forms.
void InstallFontSubstitutes();

QFont MinchoFont(qreal points, QFont::Weight weight);
QFont GothicFont(qreal points, QFont::Weight weight);

// The design fonts set their lines one em apart (19 pixels for 14.25 points
// at 96 dots per inch); the substitutes' own spacing is a tenth larger, which
// would cut the twelfth entry of the list.
qreal DesignLinePitch(const QFontInfo& font);
// From the top of a design line down to the baseline: the top of a CJK
// font's ideographic em box, 0.88 em above its baseline, is laid on the line's top.
qreal DesignBaseline(const QFontInfo& font);

// The design fonts' digits are half an em wide, the substitutes' about 0.62 em,
// so six digits would fill Text1 from frame to frame. Condenses font so that
// its digits take half an em.
QFont WithHalfEmDigits(QFont font);

}  // namespace forms
