#include "announce/Form2.h"

#include <qdrawutil.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRect>
#include <QShortcut>
#include <QShowEvent>
#include <mutex>

#include "announce/Geometry.h"
#include "forms/FormFonts.h"
#include "forms/FormLabel.h"
#include "forms/WindowTitle.h"

namespace announce {
namespace {

using forms::GothicFont;
using forms::MinchoFont;
using forms::TwipsRect;
using forms::TwipsToPixels;

// The dialog asks for no frame, so that neither a window manager nor Qt on
// Wayland draws a title bar; its fixed dialog frame is drawn here, around
// the client area.
constexpr int FrameWidth = 3;

// The dialog is an alert to screen readers, so that its opening is announced.
QAccessibleInterface* AccessibleForm2(const QString& className, QObject* object) {
    if (className == QLatin1String(Form2::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    }
    return nullptr;
}

}  // namespace

Form2::Form2(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString());
    forms::KeepEmptyTitle(this);
    static std::once_flag accessibleAsAlert;
    std::call_once(accessibleAsAlert, [] { QAccessible::installFactory(AccessibleForm2); });
    setAccessibleName(QStringLiteral("大当たり"));
    const QRect client = TwipsToPixels(TwipsRect{0, 0, layout::ClientWidth, layout::ClientHeight});
    setFixedSize(client.width() + 2 * FrameWidth, client.height() + 2 * FrameWidth);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    clientArea_->setGeometry(client.translated(FrameWidth, FrameWidth));
    QPalette black = clientArea_->palette();
    black.setColor(QPalette::Window, Qt::black);
    clientArea_->setPalette(black);
    clientArea_->setAutoFillBackground(true);

    Command1 = new QPushButton(QStringLiteral("OK"), clientArea_);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsToPixels(layout::Command1));
    Command1->setFont(GothicFont(20.25, QFont::Normal));
    Command1->setDefault(true);

    auto* prize = new forms::FormLabel(clientArea_);
    Label2 = prize;
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(TwipsToPixels(layout::Label2));
    Label2->setFont(MinchoFont(24, QFont::Bold));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    prize->SetFixedBackground(Qt::white);

    Label1 = new forms::FormLabel(clientArea_);
    Label1->setText(QStringLiteral("大当たり"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsToPixels(layout::Label1));
    Label1->setFont(MinchoFont(36, QFont::Bold));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);

    // Screen readers read the children in tree order: make it the visual one.
    Label1->raise();
    Label2->raise();
    Command1->raise();

    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

    // A Wayland compositor leaves the keyboard with the main window when it
    // is clicked, and a window under a modal dialog takes no key: Enter
    // reaches OK whichever of the program's windows has the keyboard.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(enter), this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, Command1, &QPushButton::click);
    }
}

void Form2::showEvent(QShowEvent* event) {
    // Each showing stands for a fresh load, so the dialog never shows an
    // earlier prize.
    if (!event->spontaneous()) {
        Form_Load();
        CentreOnOwner();
    }
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

// Qt's own placement takes off the owner's title bar height as if this window
// had one too, and guesses 10 by 40 pixels of frame where it sees none, so the
// dialog would stand above the centre. It has no title bar: its window is its
// own frame, placed before it is mapped. A Wayland client cannot place its
// windows: there the compositor places the dialog, a transient of its owner.
void Form2::CentreOnOwner() {
    const QWidget* owner = parentWidget();
    if (owner == nullptr) return;
    const QPoint centre = owner->window()->frameGeometry().center();
    move(centre.x() - (width() - 1) / 2, centre.y() - (height() - 1) / 2);
}

void Form2::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette frame = QGuiApplication::palette();
    painter.fillRect(rect(), frame.color(QPalette::Button));
    qDrawWinPanel(&painter, rect(), frame, false);
}

void Form2::Form_Load() {
    ClipText = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    Label2->setText(ClipText);
    setAccessibleDescription(ClipText);
}

void Form2::Command1_Click() { accept(); }

}  // namespace announce
