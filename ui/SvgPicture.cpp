#include "ui/SvgPicture.h"

#include <QFile>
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

QByteArray renderedPictureBytes(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    for (int y = 0; y < pixels.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                     qsizetype{4} * pixels.width());
    }
    return bytes;
}

QImage builtPicture(const QString& resourcePath, QSize deviceSize) {
    const QResource stored(renderedPicturePath(resourcePath, deviceSize));
    const qsizetype rowBytes = qsizetype{4} * deviceSize.width();
    const qsizetype bytes = rowBytes * deviceSize.height();
    if (!stored.isValid() || deviceSize.isEmpty()) {
        return {};
    }
    constexpr auto kFormat = QImage::Format_ARGB32_Premultiplied;
    if (stored.compressionAlgorithm() == QResource::NoCompression) {
        // The resource compiler aligns nothing; every stored size is a
        // multiple of four, so only a misplaced start could misalign rows.
        if (stored.size() != bytes || reinterpret_cast<quintptr>(stored.data()) % 4 != 0) {
            return {};
        }
        return QImage(stored.data(), deviceSize.width(), deviceSize.height(), rowBytes, kFormat);
    }
    auto* unpacked = new QByteArray(stored.uncompressedData());
    if (unpacked->size() != bytes) {
        delete unpacked;
        return {};
    }
    return QImage(
        reinterpret_cast<uchar*>(unpacked->data()), deviceSize.width(), deviceSize.height(),
        rowBytes, kFormat, [](void* owner) { delete static_cast<QByteArray*>(owner); }, unpacked);
}

QImage pictureAt(const QString& resourcePath, QSize logicalSize, qreal ratio) {
    QImage image = builtPicture(resourcePath, (QSizeF(logicalSize) * ratio).toSize());
    if (image.isNull()) {
        QSvgRenderer renderer;
        // Checked first so a missing picture stays quiet instead of warning.
        if (!QFile::exists(resourcePath) || !renderer.load(resourcePath)) {
            return {};
        }
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        return renderSvg(renderer, logicalSize, ratio);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

QIcon windowIcon(const QString& resourcePath, qreal ratio) {
    // The sizes Qt's X11 platform draws an icon at for the window property
    // when the icon names none of its own. Loading the SVG icon engine and
    // drawing them took 5.8 M instructions of the start. At another scale
    // the platform asks an icon of fixed pixmaps for other sizes than it
    // asks the engine, so there the engine draws as before.
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        const QImage built = builtPicture(resourcePath, QSize(size, size));
        if (ratio != 1.0 || built.isNull()) {
            return QIcon(resourcePath);
        }
        icon.addPixmap(QPixmap::fromImage(built));
    }
    return icon;
}

} // namespace ui
