#pragma once
// A picture stretched to fill its whole box, proportions not kept. A
// picture that cannot be loaded draws nothing, leaving the box to its
// container.
//
// The art stays vector: at the stored sizes and the usual scales (1 and 2)
// the build has rendered it already from the same document, and a paint
// decodes that; any other box of whole device pixels is rendered once per
// size and pixel ratio and repainted from the kept pixmap; a box that ends
// inside a device pixel (a fractional scale) is drawn from the document at
// each paint, since a pixmap could not cover it exactly.
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

class QSvgRenderer;

namespace ui {

class SvgImage : public QWidget {
    Q_OBJECT
public:
    SvgImage(const QString& resourcePath, QWidget* parent);
    ~SvgImage() override;

    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The document, parsed on first use: not at all while the build's
    // renderings serve.
    QSvgRenderer& renderer() const;
    QImage pictureAt(QSize deviceSize, qreal ratio);

    QString path_;
    mutable std::unique_ptr<QSvgRenderer> renderer_;
    QPixmap rendered_;
};

} // namespace ui
