// Build tool: renders a picture of the window in advance, at its stored box
// size and each given scale, with the window's own renderer, into
//   OUT_DIR/<name>@<device width>x<device height>.argb
// named as the window looks it up (ui/SvgPicture.h).
//
//   render_artwork OUT_DIR RESOURCE_PATH SVG_FILE WIDTH HEIGHT SCALE...
#include "ui/SvgPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s OUT_DIR RESOURCE_PATH SVG_FILE WIDTH HEIGHT SCALE...\n",
                     argv[0]);
        return 64;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString resourcePath = QString::fromLocal8Bit(argv[2]);
    QSvgRenderer renderer;
    if (!renderer.load(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[3]);
        return 1;
    }
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    const QSize box(std::atoi(argv[4]), std::atoi(argv[5]));
    QDir().mkpath(outDir);
    for (int i = 6; i < argc; ++i) {
        const qreal scale = std::atof(argv[i]);
        const QImage image = ui::renderSvg(renderer, box, scale);
        const QString name =
            QFileInfo(ui::renderedPicturePath(resourcePath, image.size())).fileName();
        QFile file(outDir + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(ui::renderedPictureBytes(image)) !=
                                                    qsizetype{4} * image.width() * image.height()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(name));
            return 1;
        }
    }
    return 0;
}
