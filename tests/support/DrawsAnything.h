#pragma once
// Whether a control paints anything of its own: drawn alone, without its
// window background or its children, onto a transparent canvas.
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tonpara_test {

inline bool drawsAnything(QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    QImage canvas(QSize(static_cast<int>(std::ceil(widget.width() * ratio)),
                        static_cast<int>(std::ceil(widget.height() * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    widget.render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        if (std::any_of(line, line + canvas.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) {
            return true;
        }
    }
    return false;
}

} // namespace tonpara_test
