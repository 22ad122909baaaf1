#include "ui/SoundReportRelay.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include "sound/Module1.h"

namespace ui {
namespace {

Q_LOGGING_CATEGORY(SoundLog, "pikarin.sound", QtWarningMsg)

}  // namespace

SoundReportRelay::SoundReportRelay(sound::SoundPlayer& player, QObject* parent)
    : QObject(parent), player_(player) {
    const int descriptor = player_.ReportDescriptor();
    if (descriptor < 0) return;
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SoundReportRelay::Deliver);
}

void SoundReportRelay::Deliver() {
    const sound::SoundReports reports = player_.TakeReports();
    for (const std::string& message : reports.messages) {
        qCDebug(SoundLog, "%s", message.c_str());
    }
    if (reports.failure) throw *reports.failure;
}

}  // namespace ui
