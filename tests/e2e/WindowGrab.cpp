// Reads the pixels of an X window, or of a PNG file saved before, for the
// end-to-end tests:
//   window_grab <window-id> png <file>                 saves the window as PNG
//   window_grab <window-id> ppm <file>                 ... as binary PPM, for reading in Python
//   window_grab <window-id|file> hash <x> <y> <w> <h>  prints a hash of a rectangle
//   window_grab <window-id|file> ink <x> <y> <w> <h>   prints the left, top, right and
//       bottom of the pixels darker than mid grey in a rectangle, or "none"
// Negative x or y count from the right or bottom edge.
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <cstdio>

#include "InkBounds.h"

int main(int argc, char* argv[]) {
    const bool fromFile = argc > 1 && QByteArray(argv[1]).endsWith(".png");
    qputenv("QT_QPA_PLATFORM", fromFile ? "offscreen" : "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: window_grab <window-id> png <file> | hash <x> <y> <w> <h>\n", stderr);
        return 2;
    }
    QImage image;
    if (fromFile) {
        image.load(args[1]);
    } else {
        bool ok = false;
        const WId window = args[1].toULongLong(&ok, 0);
        if (!ok) return 2;
        image = app.primaryScreen()->grabWindow(window).toImage();
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return 1;

    if ((args[2] == QLatin1String("png") || args[2] == QLatin1String("ppm")) && args.size() == 4) {
        return image.save(args[3], args[2] == QLatin1String("png") ? "PNG" : "PPM") ? 0 : 1;
    }
    if ((args[2] == QLatin1String("hash") || args[2] == QLatin1String("ink")) && args.size() == 7) {
        int x = args[3].toInt(), y = args[4].toInt();
        const int w = args[5].toInt(), h = args[6].toInt();
        if (x < 0) x += image.width();
        if (y < 0) y += image.height();
        if (args[2] == QLatin1String("ink")) {
            const QRect ink = DarkBounds(image, QRect(x, y, w, h));
            if (ink.isEmpty()) {
                std::printf("none\n");
            } else {
                std::printf("%d %d %d %d\n", ink.left(), ink.top(), ink.right(), ink.bottom());
            }
            return 0;
        }
        const QImage part = image.copy(x, y, w, h);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int row = 0; row < part.height(); ++row) {
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(part.constScanLine(row)),
                                        part.width() * 4));
        }
        std::printf("%s\n", hash.result().toHex().constData());
        return 0;
    }
    return 2;
}
