// Menu items that show their whole text under any style.
#pragma once

class QMenu;

namespace forms {

// Qt sizes a menu for its items' texts without the & that marks a mnemonic,
// but Fusion (and qt6ct's styles, built on it) elides a text measured with
// the &: at 12 points 「バージョン情報(&A)...」 showed as 「バージョン情…A)...」.
// Widens menu by that much before it shows, and again after its font or
// style changes.
void KeepMenuItemsWhole(QMenu* menu);

}  // namespace forms
