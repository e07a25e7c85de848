#pragma once
// The one way a picture of the window is rasterised, shared by the build
// (which renders the stored pictures at the usual scales in advance) and
// the window (which renders any other size itself), so that the two agree
// pixel for pixel.
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

class QSvgRenderer;

namespace ui {

// The document drawn over `logicalSize` at `ratio` device pixels per
// logical pixel, on transparency. logicalSize * ratio must be whole pixels.
QImage renderSvg(QSvgRenderer& renderer, QSize logicalSize, qreal ratio);

// Where the build keeps the picture at `resourcePath` rendered at
// `deviceSize`: ":/artwork/keyboard.svg" at 1038 x 414 is
// ":/artwork/rendered/keyboard@1038x414.argb". The file holds the image's
// rows as they lie in memory (premultiplied 32-bit ARGB, native byte
// order), so reading it back is a copy; the resource compiler compresses it.
QString renderedPicturePath(const QString& resourcePath, QSize deviceSize);

// The rendering stored in `bytes`, `deviceSize` large, read in place: valid
// while `bytes` lives unchanged. A null image when the size does not match.
QImage renderedPicture(const QByteArray& bytes, QSize deviceSize);
QByteArray renderedPictureBytes(const QImage& image);

// The window's icon from the SVG at `resourcePath`: at scale 1 from the
// build's renderings of the sizes the window system is given, else from the
// SVG icon engine; either way the same pixels.
QIcon windowIcon(const QString& resourcePath, qreal ratio);

} // namespace ui
