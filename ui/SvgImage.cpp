#include "ui/SvgImage.h"

#include "ui/SvgPicture.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace ui {

SvgImage::SvgImage(const QString& resourcePath, QWidget* parent)
    : QWidget(parent), path_(resourcePath) {
    setFocusPolicy(Qt::NoFocus);
}

SvgImage::~SvgImage() = default;

QSvgRenderer& SvgImage::renderer() const {
    if (!renderer_) {
        renderer_ = std::make_unique<QSvgRenderer>();
        // Checked first so a missing picture stays quiet instead of warning.
        if (QFile::exists(path_)) {
            renderer_->load(path_);
        }
        renderer_->setAspectRatioMode(Qt::IgnoreAspectRatio);
    }
    return *renderer_;
}

void SvgImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The device painted on, which for a grab or a print need not be the
    // screen's.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSizeF device = QSizeF(size()) * ratio;
    if (device.width() != std::round(device.width()) ||
        device.height() != std::round(device.height())) {
        if (renderer().isValid()) {
            renderer().render(&painter, QRectF(rect()));
        }
        return;
    }
    if (picture_.size() != device.toSize() || picture_.devicePixelRatio() != ratio) {
        picture_ = pictureAt(path_, size(), ratio);
    }
    if (picture_.isNull()) {
        return;
    }
    // Controls above cut the region to paint into many rectangles (the key
    // cells on the keyboard drawing, 50 of them). Clipped to all at once,
    // Qt's raster engine blends the picture span by span and shares the
    // spans out among threads of its pool, its span data swelling the heap;
    // clipped to one rectangle at a time, each is a plain copy on this
    // thread. The pixels are the same.
    const QRegion& region = event->region();
    if (region.rectCount() <= 1) {
        painter.drawImage(0, 0, picture_);
        return;
    }
    for (const QRect& part : region) {
        painter.setClipRect(part);
        painter.drawImage(0, 0, picture_);
    }
}

} // namespace ui
