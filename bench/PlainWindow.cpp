// The yardstick for bench/startup: a plain Qt window with the widgets, texts
// and fonts of Form1, and none of its work (no list file, no matcher, no
// key routing, no icon).
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

namespace {

QFont Font(const QString& family, qreal points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void Colour(QLabel* label, const QColor& text, const QColor& background) {
    QPalette palette = label->palette();
    if (text.isValid()) palette.setColor(QPalette::WindowText, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
}

QLabel* Label(QWidget* parent, QRect geometry, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝"),
                  gothic = QStringLiteral("ＭＳ Ｐゴシック");
    QFont::insertSubstitutions(mincho, {QStringLiteral("IPAPMincho")});
    QFont::insertSubstitutions(gothic, {QStringLiteral("IPAPGothic")});

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ピカリン"));
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);

    auto* box = new QLineEdit(client);
    box->setGeometry(56, 312, 121, 42);
    box->setFont(Font(mincho, 24, true));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QLabel* title = Label(client, {}, QStringLiteral("令和8年 お年玉付年賀はがき 当選番号"),
                          Font(mincho, 12, true));
    Colour(title, Qt::yellow, Qt::black);
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const QSize fitted = title->sizeHint();
    title->setGeometry((237 - fitted.width()) / 2, 0, fitted.width(), fitted.height());

    Colour(Label(client, {24, 288, 17, 17}, QStringLiteral("1"), Font(gothic, 11.25, false)),
           Qt::red, {});
    Label(client, {8, 288, 17, 17}, QStringLiteral("下"), Font(gothic, 11.25, false));
    Label(client, {40, 288, 193, 17}, QStringLiteral("桁をボックスに入力して下さい"),
          Font(gothic, 11.25, false));
    QLabel* list = Label(client, {8, 32, 217, 241},
                         QStringLiteral("一等 455756\n二等 5037\n三等 73\n三等 44\n三等 84\n"),
                         Font(mincho, 14.25, true));
    Colour(list, {}, QColor(192, 192, 192));
    list->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"))->addAction(QStringLiteral("終了(&E)"));
    window.menuBar()
        ->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"))
        ->addAction(QStringLiteral("バージョン情報(&A)..."));

    window.resize(233, 367 + window.menuBar()->heightForWidth(233));
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           window.screen()->availableGeometry()));
    box->setFocus();
    window.show();
    return app.exec();
}
