// The one place where a run-time error ends the program: the report box
// titled "ピカリン", the same text on standard error, and a non-zero status.
// RunGuarded is that boundary: Application::notify runs every event handler
// inside it, and main the start-up (finding the list folder, loading the list).
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

namespace ui {

struct ErrorReportSteps {
    std::function<void(const QString& text)> showBox;
    std::function<void(int status)> endProgram;
};

// Tests replace the box and the ending; returns the steps in force before.
ErrorReportSteps SetErrorReportSteps(ErrorReportSteps steps);

// The text of the report for an error.
QString ReportText(const std::exception& error);

// Writes text to standard error and shows it in the box; returns when the box is closed.
void ReportError(const QString& text);

// Reports the error and ends the program with a non-zero status.
void EndWithError(const std::exception& error);

// Runs body; an error it raises is reported and ends the program.
template <typename Body>
void RunGuarded(Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        EndWithError(error);
    } catch (...) {
        EndWithError(std::runtime_error("予期しないエラーが発生しました。"));
    }
}

// The boundary around every event handler: no exception crosses Qt's event loop.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
