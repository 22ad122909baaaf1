#include "forms/MenuItems.h"

#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <utility>

namespace forms {
namespace {

// The text as shown: each & that marks a mnemonic dropped, && shown as &.
QString WithoutMarks(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// Measured when the menu is about to show, not at start-up: the first paint
// of the window needs no menu laid out.
class MnemonicRoom : public QObject {
public:
    explicit MnemonicRoom(QMenu* menu) : QObject(menu), menu_(menu) {
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToShow, this, &MnemonicRoom::Widen);
    }

protected:
    // Seen before the menu's own handler, which then lays its items out
    // afresh for the new font or style: measured again at the next showing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            menu_->setMinimumWidth(0);
            measured_ = false;
        }
        return false;
    }

private:
    void Widen() {
        if (std::exchange(measured_, true)) return;
        qreal room = 0;
        for (const QAction* action : menu_->actions()) {
            const QFontMetricsF metrics(action->font().resolve(menu_->font()));
            const QString text = action->text();
            room = std::max(room, metrics.horizontalAdvance(text) -
                                      metrics.horizontalAdvance(WithoutMarks(text)));
        }
        menu_->setMinimumWidth(menu_->sizeHint().width() + static_cast<int>(std::ceil(room)));
    }

    QMenu* menu_;
    bool measured_ = false;
};

}  // namespace

void KeepMenuItemsWhole(QMenu* menu) { new MnemonicRoom(menu); }

}  // namespace forms
