#include "ui/SvgImage.h"

#include "ui/SvgPicture.h"

#include <QFile>
#include <QPainter>
#include <QResource>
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

bool SvgImage::hasPicture() const {
    return renderer().isValid();
}

void SvgImage::paintEvent(QPaintEvent*) {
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
    // The build's rendering is unpacked for each paint rather than kept: the
    // window repaints a picture seldom, and the compiled-in file is already
    // the copy.
    if (const QResource built(renderedPicturePath(path_, device.toSize())); built.isValid()) {
        const QByteArray bytes = built.uncompressedData();
        QImage image = renderedPicture(bytes, device.toSize());
        image.setDevicePixelRatio(ratio);
        painter.drawImage(0, 0, image);
        return;
    }
    if (rendered_.size() != device.toSize() || rendered_.devicePixelRatio() != ratio) {
        rendered_ = renderer().isValid() ? QPixmap::fromImage(renderSvg(renderer(), size(), ratio))
                                         : QPixmap();
    }
    if (!rendered_.isNull()) {
        painter.drawPixmap(0, 0, rendered_);
    }
}

} // namespace ui
