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
// order). Those of scale 1 are stored as they are and read in place from
// the program's read-only memory; the others are compressed.
QString renderedPicturePath(const QString& resourcePath, QSize deviceSize);
QByteArray renderedPictureBytes(const QImage& image);

// The build's rendering of the picture at `resourcePath` at `deviceSize`,
// or a null image where the build made none.
QImage builtPicture(const QString& resourcePath, QSize deviceSize);

// The picture at `resourcePath` over `logicalSize` at `ratio`: the build's
// rendering where there is one, else drawn from the document. Null when
// the document cannot be read.
QImage pictureAt(const QString& resourcePath, QSize logicalSize, qreal ratio);

// The window's icon from the SVG at `resourcePath`: at scale 1 from the
// build's renderings of the sizes the window system is given, else from the
// SVG icon engine; either way the same pixels.
QIcon windowIcon(const QString& resourcePath, qreal ratio);

} // namespace ui
