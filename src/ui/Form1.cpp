#include "ui/Form1.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSpacerItem>
#include <algorithm>
#include <utility>

#include "announce/WinAnnouncement.h"
#include "forms/FormFonts.h"
#include "forms/FormLabel.h"
#include "forms/WindowPlacement.h"
#include "list/ListLoader.h"
#include "runtime/RuntimeError.h"
#include "sound/Module1.h"
#include "ui/AboutDate.h"
#include "ui/EntryBox.h"
#include "ui/Geometry.h"
#include "ui/SoundReportRelay.h"
#include "ui/Version.h"

namespace ui {
namespace {

using forms::GothicFont;
using forms::MinchoFont;
using forms::TwipsToPixels;

const QColor Yellow(255, 255, 0);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor LightGrey(192, 192, 192);

void SetColours(QLabel* label, const QColor& text, const QColor* background) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    if (background) {
        palette.setColor(QPalette::Window, *background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
}

void SetBorder(QLabel* label) { label->setFrameStyle(QFrame::Panel | QFrame::Sunken); }

std::u16string AboutText() {
    return u"ピカリン Ver" PIKARIN_VERSION u"\r"
           u"ピカリン開発チーム " + AboutDate(PIKARIN_RELEASE_DATE) + u"\r"
           u"pikarin@example.com\r"
           u"pikarin-team@example.org";
}

// What a screen reader says in Text1: what to type, with the counter's digit.
QString EntryBoxName(const QString& counter) {
    return QStringLiteral("はがきの番号、下%1桁を入力して下さい").arg(counter);
}

// Qt breaks label lines at LF only.
QString ForDisplay(const std::u16string& text) {
    QString shown = QString::fromStdU16String(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

// A title bar centres its title between the window's icon and its buttons
// (minimise, maximise, close), so the title needs their room on both sides.
constexpr int TitleBarButtonsWidth = 80;
// Qt draws the title bar on Wayland with a 14-pixel font; a window manager
// with the desktop's title font.
constexpr int WaylandTitlePixels = 14;

int TitleTextWidth(const QString& title) {
    QFont wayland = QGuiApplication::font();
    wayland.setPixelSize(WaylandTitlePixels);
    return std::max(
        QFontMetrics(wayland).horizontalAdvance(title),
        QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont)).horizontalAdvance(title));
}

// Qt's message box makes room for its title plus 50 pixels only, so the
// title would be cut short.
void MakeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    const int width = TitleTextWidth(box.windowTitle()) + 2 * TitleBarButtonsWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0, 1,
                  grid->columnCount());
}

}  // namespace

Form1::Form1(sound::SoundPlayer& player)
    : player_(player),
      winAnnouncement_(std::make_unique<announce::WinAnnouncement>(this, player_)) {
    new SoundReportRelay(player_, this);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ピカリン"));
    // Pixmaps read straight from the resources: QIcon::addFile would first
    // ask every icon-engine plugin whether it takes the file.
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/icons/16x16.png"), "PNG"));
    icon.addPixmap(QPixmap(QStringLiteral(":/icons/32x32.png"), "PNG"));
    setWindowIcon(icon);

    client_ = new QWidget(this);
    setCentralWidget(client_);

    Text1 = new EntryBox([this](std::int16_t KeyAscii) { Text1_KeyPress(KeyAscii); }, client_);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsToPixels(layout::Text1));
    Text1->setFont(forms::WithHalfEmDigits(MinchoFont(24, QFont::Bold)));
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label5 = AddLabel("Label5", MinchoFont(12, QFont::Bold), Qt::AlignHCenter | Qt::AlignTop);
    Label5->setGeometry(TwipsToPixels(layout::Label5));
    SetColours(Label5, Yellow, &Black);
    SetBorder(Label5);

    Label4 = AddLabel("Label4", GothicFont(11.25, QFont::Normal), Qt::AlignHCenter | Qt::AlignTop);
    Label4->setGeometry(TwipsToPixels(layout::Label4));
    Label4->setText(QStringLiteral("1"));
    SetColours(Label4, Red, nullptr);

    Label3 = AddLabel("Label3", GothicFont(11.25, QFont::Normal), Qt::AlignLeft | Qt::AlignTop);
    Label3->setGeometry(TwipsToPixels(layout::Label3));
    Label3->setText(QStringLiteral("下"));

    Label2 = AddLabel("Label2", GothicFont(11.25, QFont::Normal), Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(TwipsToPixels(layout::Label2));
    Label2->setText(QStringLiteral("桁をボックスに入力して下さい"));

    forms::FormLabel* list =
        AddLabel("Label1", MinchoFont(14.25, QFont::Bold), Qt::AlignLeft | Qt::AlignTop);
    Label1 = list;
    Label1->setGeometry(TwipsToPixels(layout::Label1));
    Label1->setWordWrap(true);
    list->SetFixedBackground(LightGrey);
    SetBorder(Label1);

    File0 = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    File0->setObjectName(QStringLiteral("File0"));
    File1 = File0->addAction(QStringLiteral("終了(&E)"));
    File1->setObjectName(QStringLiteral("File1"));
    connect(File1, &QAction::triggered, this, &Form1::File1_Click);

    Help0 = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    Help0->setObjectName(QStringLiteral("Help0"));
    Help1 = Help0->addAction(QStringLiteral("バージョン情報(&A)..."));
    Help1->setObjectName(QStringLiteral("Help1"));
    connect(Help1, &QAction::triggered, this, &Form1::Help1_Click);

    Text1->setAccessibleName(EntryBoxName(Label4->text()));
    Label1->setAccessibleName(QStringLiteral("当選番号一覧"));
    // Screen readers read the controls in the order of the widget tree: make
    // it the visual order, top to bottom and left to right, so the
    // instruction row reads as one sentence.
    for (QWidget* control : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label1),
                             static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4),
                             static_cast<QWidget*>(Label2), static_cast<QWidget*>(Text1)}) {
        control->raise();
    }

    const int clientWidth = TwipsToPixels(layout::ClientWidth);
    resize(clientWidth,
           TwipsToPixels(layout::ClientHeight) + menuBar()->heightForWidth(clientWidth));
    Text1->setFocus();

    // The sound stack loads once the window is on the screen, in the
    // background, so that the first miss does not wait for it.
    connect(this, &Form1::firstPainted, this, [this] { player_.LoadSound(); });
}

// On X11 the window manager gives the keys back to an open modal box when
// the main window is clicked; a Wayland compositor leaves them with the
// main window, which takes none while the box is open, so Enter would be
// dead until OK is clicked.
bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal && modal != this) {
            QMetaObject::invokeMethod(
                this,
                [modal] {
                    if (modal && modal->isVisible()) modal->activateWindow();
                },
                Qt::QueuedConnection);
        }
    }
    return QMainWindow::event(event);
}

Form1::~Form1() = default;

// Queued, so that the paint is over before anyone hears of it.
void Form1::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (std::exchange(firstPaintDone_, true)) return;
    QMetaObject::invokeMethod(this, &Form1::firstPainted, Qt::QueuedConnection);
}

forms::FormLabel* Form1::AddLabel(const char* name, const QFont& font, Qt::Alignment alignment) {
    auto* label = new forms::FormLabel(client_);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

void Form1::Form_Load() {
    const list::WinningList list = list::LoadWinningList();
    SetTitle(list.Title);
    SetList(list::ListText(list));
    digitMatcher_.LoadEntries(list.Entries);
}

void Form1::SetTitle(const std::u16string& title) {
    Label5->setText(ForDisplay(title));
    Label5->setAccessibleName(QStringLiteral("題名：") + Label5->text());
    // The label fits its text and keeps its centre and its top.
    const QRect design = TwipsToPixels(layout::Label5);
    const int doubledCentre = 2 * design.left() + design.width();
    const QSize fitted = Label5->sizeHint();
    Label5->setGeometry((doubledCentre - fitted.width()) / 2, design.top(), fitted.width(),
                        fitted.height());
}

void Form1::SetList(const std::u16string& listText) {
    Label1->setText(ForDisplay(listText));
    Label1->setAccessibleDescription(Label1->text());
}

void Form1::Output::SetEntryText(const std::u16string& text) {
    form_.Text1->SetProgramText(QString::fromStdU16String(text));
}

void Form1::Output::SetCounterText(const std::u16string& text) {
    form_.Label4->setText(QString::fromStdU16String(text));
    form_.Text1->setAccessibleName(EntryBoxName(form_.Label4->text()));
}

void Form1::Output::PlayBeep() { QApplication::beep(); }

void Form1::Output::PlaySoundFile(const std::u16string& SoundFile) {
    form_.player_.PlaySoundFile(SoundFile);
}

void Form1::Output::AnnounceWin(const std::u16string& PrizeName) {
    form_.winAnnouncement_->AnnounceWin(PrizeName);
}

// The matcher leaves KeyAscii at 0; the box never takes a character itself,
// so nothing reads it back. A key typed may be the miss: the device, closed
// while idle, opens now.
void Form1::Text1_KeyPress(std::int16_t KeyAscii) {
    player_.PrepareSound();
    digitMatcher_.HandleKey(KeyAscii);
}

void Form1::File1_Click() { QApplication::exit(0); }

void Form1::Help1_Click() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("ピカリンについて"),
                    ForDisplay(AboutText()), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    MakeRoomForTitle(box);
    box.exec();
}

std::unique_ptr<Form1> StartForm1(sound::SoundPlayer& player) {
    auto form = std::make_unique<Form1>(player);
    form->Form_Load();
    forms::CentreOnScreen(form.get());
    form->show();
    return form;
}

}  // namespace ui
