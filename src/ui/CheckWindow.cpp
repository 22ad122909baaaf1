#include "ui/CheckWindow.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

CheckWindow::CheckWindow(const QString& report, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("当選番号一覧の確認"));
    auto* text = new QPlainTextEdit(report, this);
    text->setObjectName(QStringLiteral("report"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAccessibleName(QStringLiteral("確かめた結果"));
    // A long record wraps at the window's edge rather than scrolling sideways.
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);

    // Room for the usual list, 13 records of two lines and the conclusion,
    // without scrolling.
    const QFontMetrics metrics(text->font());
    resize(metrics.horizontalAdvance(QString(44, u'字')), metrics.lineSpacing() * 34);
    // The keys select and copy at once; Enter still reaches the OK button.
    text->setFocus();
}

}  // namespace ui
