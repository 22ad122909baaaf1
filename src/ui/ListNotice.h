// The desktop notification that tells, once the main window has been painted,
// that the list it shows has records that can never win or win but not as
// meant, with an action that opens the check window. Which they are is the list check's answer
// (list/ListCheck.h). The list is judged and the session bus is spoken to on a
// thread of the notice's own, so a slow or wedged bus never holds the window,
// and a clean list never touches the bus at all.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>

#include "list/ListLoader.h"

namespace ui {

class Form1;

// How many records of the list do not win as written, by the list check: the
// title when it is not a title (a quote left open, an entry in its place), and
// every entry that can never win or wins but not as meant (a digit dropped).
std::size_t RecordsThatWinWrongOrNever(const list::WinningList& list);

struct NoticeText {
    QString summary;
    QString body;
};
NoticeText ListNoticeText(std::size_t recordsAmiss);

// The action's label: the desktop entry's action that opens the same window.
QString CheckActionLabel();

// Tells the desktop; runs on the notice's thread and may take as long as the
// notification stays on the screen.
using Announcer = std::function<void(std::size_t recordsAmiss, const QString& listFolder)>;
// Runs a task away from the window's thread and never waits for it.
using Background = std::function<void(std::function<void()> task)>;

// The freedesktop notification over the session bus (org.freedesktop.Notifications);
// its action starts `pikarin --check-window listFolder`. Returns when the
// notification is closed, at once when no bus or no notification server answers.
void AnnounceOnTheDesktop(std::size_t recordsAmiss, const QString& listFolder);

// A detached thread of its own, which the program's end does not wait for.
void RunOnAThreadOfItsOwn(std::function<void()> task);

class ListNotice : public QObject {
    Q_OBJECT
public:
    explicit ListNotice(Announcer announce = AnnounceOnTheDesktop,
                        Background background = RunOnAThreadOfItsOwn);

    // Starts once the form has been painted, after the paint has ended.
    void StartAfterFirstPaint(const Form1& form);

    // Reads the list in the working folder again, judges it and tells, all in
    // the background; only the first call does anything.
    void Start();

private:
    Announcer announce_;
    Background background_;
    bool started_ = false;
};

}  // namespace ui
