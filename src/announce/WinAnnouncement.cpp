#include "announce/WinAnnouncement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QString>

#include "announce/Form2.h"
#include "sound/Module1.h"

namespace announce {
namespace {

// The one program-wide instance. It belongs to its owner's widget tree, so
// it goes with the owner; a later win then makes a new one.
QPointer<Form2> TheForm2;

}  // namespace

void AnnounceWin(const std::u16string& PrizeName, QWidget* owner, sound::SoundPlayer& player) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdU16String(PrizeName));

    player.PlaySoundFile(sound::PrizeSound(PrizeName));

    if (TheForm2 == nullptr) {
        TheForm2 = new Form2(owner);
    } else if (TheForm2->parentWidget() != owner) {
        TheForm2->setParent(owner, TheForm2->windowFlags());
    }
    TheForm2->exec();
}

}  // namespace announce
