// The list check's report in a window, for a user who starts ピカリン from the
// desktop's menu and never sees a terminal: the text can be selected and
// copied, and one OK button closes the window.
#pragma once

#include <QDialog>
#include <QString>

namespace ui {

class CheckWindow : public QDialog {
    Q_OBJECT
public:
    explicit CheckWindow(const QString& report, QWidget* parent = nullptr);
};

}  // namespace ui
