// Build tool: renders a picture of the window in advance, with the window's
// own renderer, into OUT_DIR/<name>@<device width>x<device height>.argb,
// named as the window looks it up (ui/SvgPicture.h).
//
//   render_artwork OUT_DIR RESOURCE_PATH SVG_FILE WIDTH HEIGHT SCALE...
//       a picture stretched over a WIDTH x HEIGHT box, at each scale
//   render_artwork --icon OUT_DIR RESOURCE_PATH SVG_FILE SIZE...
//       an icon as Qt's own SVG icon engine draws it, at each device size
#include "ui/SvgPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>

namespace {

bool write(const QString& outDir, const QString& resourcePath, const QImage& image) {
    const QString name = QFileInfo(ui::renderedPicturePath(resourcePath, image.size())).fileName();
    QFile file(outDir + QLatin1Char('/') + name);
    const QByteArray bytes = ui::renderedPictureBytes(image);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "render_artwork: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool icon = argc > 1 && std::strcmp(argv[1], "--icon") == 0;
    char** args = argv + (icon ? 1 : 0);
    const int count = argc - (icon ? 1 : 0);
    if (count < (icon ? 5 : 7)) {
        std::fprintf(stderr,
                     "usage: %s OUT_DIR RESOURCE_PATH SVG_FILE WIDTH HEIGHT SCALE...\n"
                     "       %s --icon OUT_DIR RESOURCE_PATH SVG_FILE SIZE...\n",
                     argv[0], argv[0]);
        return 64;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(args[1]);
    const QString resourcePath = QString::fromLocal8Bit(args[2]);
    const QString svgFile = QString::fromLocal8Bit(args[3]);
    QDir().mkpath(outDir);
    if (icon) {
        const QIcon vector(svgFile);
        for (int i = 4; i < count; ++i) {
            const int size = std::atoi(args[i]);
            const QImage image = vector.pixmap(QSize(size, size), 1.0).toImage();
            if (image.size() != QSize(size, size) || !write(outDir, resourcePath, image)) {
                return 1;
            }
        }
        return 0;
    }
    QSvgRenderer renderer;
    if (!renderer.load(svgFile)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], args[3]);
        return 1;
    }
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    const QSize box(std::atoi(args[4]), std::atoi(args[5]));
    for (int i = 6; i < count; ++i) {
        if (!write(outDir, resourcePath, ui::renderSvg(renderer, box, std::atof(args[i])))) {
            return 1;
        }
    }
    return 0;
}
