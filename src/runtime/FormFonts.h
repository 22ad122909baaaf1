// The two Japanese fonts of the forms, asked for by their Windows names.
// MinchoFont and GothicFont install the substitutes first.
#pragma once

#include <QFont>

namespace runtime {

inline constexpr char16_t MinchoFamily[] = u"ＭＳ Ｐ明朝";
inline constexpr char16_t GothicFamily[] = u"ＭＳ Ｐゴシック";

// Maps the Windows names to the IPA proportional fonts, then Noto CJK.
// Without it fontconfig picks a font without proper Japanese proportional forms.
void InstallFontSubstitutes();

QFont MinchoFont(qreal points, QFont::Weight weight);
QFont GothicFont(qreal points, QFont::Weight weight);

}  // namespace runtime
