// The win dialog: a small black box headed "大当たり" that shows the prize
// name it finds on the clipboard each time it is shown, until OK is pressed.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace announce {

class Form2 : public QDialog {
    Q_OBJECT

public:
    // Centred on owner whenever it is shown.
    explicit Form2(QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
    void Command1_Click();
    void CentreOnOwner();

    QWidget* clientArea_;
    QPushButton* Command1;  // OK: closes the dialog
    QLabel* Label2;         // the prize name, from the clipboard
    QLabel* Label1;         // the heading 大当たり
    QString ClipText;       // what the clipboard held at the last showing
};

}  // namespace announce
