// Brings what the sound thread has to tell to the window's thread, which the
// sound thread itself never touches: the sound libraries' own messages go to
// Qt's debug output, in the category "pikarin.sound" (off unless
// QT_LOGGING_RULES turns it on), so that a machine without a sound card keeps
// the terminal quiet; a failure to bind them is raised here, inside an event
// handler, where the error boundary reports it. Owned by the window: what
// comes once the window is gone is dropped with it.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace sound {
class SoundPlayer;
}

namespace ui {

class SoundReportRelay : public QObject {
public:
    SoundReportRelay(sound::SoundPlayer& player, QObject* parent);

private:
    void Deliver();

    sound::SoundPlayer& player_;
};

}  // namespace ui
