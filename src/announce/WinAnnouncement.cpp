#include "announce/WinAnnouncement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "announce/Form2.h"
#include "sound/Module1.h"

namespace announce {

WinAnnouncement::WinAnnouncement(QWidget* owner, sound::SoundPlayer& player)
    : owner_(owner), player_(player) {}

// Before the owner, whose child the dialog is.
WinAnnouncement::~WinAnnouncement() = default;

void WinAnnouncement::AnnounceWin(const std::u16string& PrizeName) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdU16String(PrizeName));

    player_.PlaySoundFile(sound::PrizeSound(PrizeName));

    if (!form2_) form2_ = std::make_unique<Form2>(owner_);
    form2_->exec();
}

}  // namespace announce
