// Records the error reports instead of showing a box and ending the program.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/ErrorReport.h"

class RecordedErrorReports {
public:
    RecordedErrorReports()
        : previous_(ui::SetErrorReportSteps({[this](const QString& text) { boxes << text; },
                                             [this](int status) { statuses.push_back(status); }})) {
    }
    ~RecordedErrorReports() { ui::SetErrorReportSteps(previous_); }
    RecordedErrorReports(const RecordedErrorReports&) = delete;
    RecordedErrorReports& operator=(const RecordedErrorReports&) = delete;

    QStringList boxes;
    std::vector<int> statuses;

private:
    ui::ErrorReportSteps previous_;
};
