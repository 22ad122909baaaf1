#include "ui/ErrorReport.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "runtime/RuntimeError.h"

namespace ui {
namespace {

void ShowCriticalBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ピカリン"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The handler that failed may have left its state half changed, so nothing of
// the program runs after the report: no unwinding through Qt, no further events.
[[noreturn]] void EndAtOnce(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

ErrorReportSteps& Steps() {
    static ErrorReportSteps steps{ShowCriticalBox, EndAtOnce};
    return steps;
}

}  // namespace

ErrorReportSteps SetErrorReportSteps(ErrorReportSteps steps) {
    return std::exchange(Steps(), std::move(steps));
}

QString ReportText(const std::exception& error) {
    if (const auto* runtimeError = dynamic_cast<const runtime::RuntimeError*>(&error)) {
        return QString::fromUtf8(runtimeError->what());
    }
    return QString::fromUtf8(error.what());
}

void ReportError(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
    Steps().showBox(text);
}

void EndWithError(const std::exception& error) {
    ReportError(ReportText(error));
    Steps().endProgram(EXIT_FAILURE);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool result = true;
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

}  // namespace ui
