#include "ui/SvgPicture.h"

#include <QFileInfo>
#include <QPainter>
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

} // namespace ui
