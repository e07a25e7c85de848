#include "ui/SvgPicture.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QSvgRenderer>

namespace ui {

QImage renderSvg(QSvgRenderer& renderer, QSize logicalSize, qreal ratio) {
    QImage image((QSizeF(logicalSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(logicalSize)));
    return image;
}

QString renderedPicturePath(const QString& resourcePath, QSize deviceSize) {
    const QFileInfo source(resourcePath);
    return QStringLiteral("%1/rendered/%2@%3x%4.argb")
        .arg(source.path(), source.completeBaseName())
        .arg(deviceSize.width())
        .arg(deviceSize.height());
}

QImage renderedPicture(const QByteArray& bytes, QSize deviceSize) {
    const qsizetype rowBytes = qsizetype{4} * deviceSize.width();
    if (deviceSize.isEmpty() || bytes.size() != rowBytes * deviceSize.height()) {
        return {};
    }
    return QImage(reinterpret_cast<const uchar*>(bytes.constData()), deviceSize.width(),
                  deviceSize.height(), rowBytes, QImage::Format_ARGB32_Premultiplied);
}

QByteArray renderedPictureBytes(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    for (int y = 0; y < pixels.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                     qsizetype{4} * pixels.width());
    }
    return bytes;
}

QIcon windowIcon(const QString& resourcePath, qreal ratio) {
    // The sizes Qt's X11 platform draws an icon at for the window property
    // when the icon names none of its own. Loading the SVG icon engine and
    // drawing them took 5.8 M instructions of the start. At another scale
    // the platform asks an icon of fixed pixmaps for other sizes than it
    // asks the engine, so there the engine draws as before.
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        const QSize device(size, size);
        const QResource built(renderedPicturePath(resourcePath, device));
        if (ratio != 1.0 || !built.isValid()) {
            return QIcon(resourcePath);
        }
        icon.addPixmap(
            QPixmap::fromImage(renderedPicture(built.uncompressedData(), device).copy()));
    }
    return icon;
}

} // namespace ui
