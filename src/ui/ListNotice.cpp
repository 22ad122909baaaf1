#include "ui/ListNotice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QVariantMap>
#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "list/ListCheck.h"
#include "runtime/RuntimeError.h"
#include "ui/Form1.h"
#include "ui/Version.h"

namespace ui {
namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// "default" is what a click on the notification itself invokes; "check" is
// the button that servers showing buttons offer beside it.
const QString DefaultAction = QStringLiteral("default");
const QString CheckAction = QStringLiteral("check");

// One notification on the bus, from Notify to its closing.
class DesktopNotification : public QObject {
    Q_OBJECT
public:
    DesktopNotification(QDBusConnection bus, QString listFolder, QEventLoop& loop)
        : bus_(std::move(bus)), listFolder_(std::move(listFolder)), loop_(loop) {}

    void Send(const NoticeText& text) {
        // No service name: Qt would ask the bus who owns it, a call that waits.
        // QDBusConnection::connect takes slots by name only.
        bus_.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                     SLOT(ActionInvoked(uint, QString)));
        bus_.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                     SLOT(NotificationClosed(uint, uint)));

        QDBusMessage notify =
            QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
        const QString label = CheckActionLabel();
        notify << QStringLiteral("ピカリン") << 0u << QStringLiteral(PIKARIN_APP_ID) << text.summary
               << text.body << QStringList{DefaultAction, label, CheckAction, label}
               << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral(PIKARIN_APP_ID)}}
               << -1;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopNotification::Sent);
    }

private slots:
    void ActionInvoked(uint id, const QString& key) {
        if (!id_ || id != *id_ || (key != DefaultAction && key != CheckAction)) return;
        // The window the desktop entry's action opens, as a program of its own:
        // it reads the list as it is now, and its modal window holds nothing
        // of the main window's.
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {QStringLiteral("--check-window"), listFolder_});
    }

    void NotificationClosed(uint id, uint /*reason*/) {
        if (id_ && id == *id_) loop_.quit();
    }

private:
    void Sent(QDBusPendingCallWatcher* watcher) {
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        // No server, or none that answered in time: nothing to tell, nothing to wait for.
        if (reply.isError()) {
            loop_.quit();
            return;
        }
        id_ = reply.value();
    }

    QDBusConnection bus_;
    QString listFolder_;
    QEventLoop& loop_;
    std::optional<uint> id_;
};

}  // namespace

std::size_t RecordsThatWinWrongOrNever(const list::WinningList& list) {
    const list::ListVerdict verdict = list::JudgeList(list.Title, list.Entries);
    const auto amissRecord = [](const list::RecordVerdict& record) { return !record.Wins(); };
    return (amissRecord(verdict.title) ? 1 : 0) +
           static_cast<std::size_t>(
               std::count_if(verdict.entries.begin(), verdict.entries.end(), amissRecord));
}

NoticeText ListNoticeText(std::size_t recordsAmiss) {
    return {QStringLiteral("当選番号の一覧に誤りがあります"),
            QStringLiteral(
                "当選番号の一覧に、当たりにならない記録や正しく当たらない記録が %1 件あります。"
                "どの記録か、どう直すかは「%2」で分かります。")
                .arg(recordsAmiss)
                .arg(CheckActionLabel())};
}

QString CheckActionLabel() { return QStringLiteral("当選番号一覧を確かめる"); }

void AnnounceOnTheDesktop(std::size_t recordsAmiss, const QString& listFolder) {
    // Connecting may wait for the bus; here only this thread waits.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QEventLoop loop;
    DesktopNotification notification(bus, listFolder, loop);
    notification.Send(ListNoticeText(recordsAmiss));
    loop.exec();
}

void RunOnAThreadOfItsOwn(std::function<void()> task) { std::thread(std::move(task)).detach(); }

ListNotice::ListNotice(Announcer announce, Background background)
    : announce_(std::move(announce)), background_(std::move(background)) {}

void ListNotice::StartAfterFirstPaint(const Form1& form) {
    connect(&form, &Form1::firstPainted, this, &ListNotice::Start, Qt::QueuedConnection);
}

void ListNotice::Start() {
    if (std::exchange(started_, true)) return;
    background_([announce = announce_, folder = QDir::currentPath()] {
        std::size_t amiss = 0;
        try {
            amiss = RecordsThatWinWrongOrNever(list::LoadWinningList());
        } catch (const runtime::RuntimeError&) {
            // Changed since the window read it: the next start reports it.
            return;
        }
        if (amiss > 0) announce(amiss, folder);
    });
}

}  // namespace ui

#include "ListNotice.moc"
