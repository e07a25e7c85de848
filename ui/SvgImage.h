#pragma once
// A picture stretched to fill its whole box, proportions not kept. A
// picture that cannot be loaded draws nothing, leaving the box to its
// container.
//
// The art stays vector, and a box of whole device pixels is drawn once per
// size and pixel ratio and repainted from the kept image: at the stored
// sizes and the usual scales (1 and 2) the build has drawn it already from
// the same document (at scale 1 the kept image is the program's own
// read-only copy), any other size is drawn on first paint. A box that ends
// inside a device pixel (a fractional scale) is drawn from the document at
// each paint, since an image could not cover it exactly.
#include <QImage>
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The document, parsed on first use: not at all while whole-pixel
    // images serve.
    QSvgRenderer& renderer() const;

    QString path_;
    mutable std::unique_ptr<QSvgRenderer> renderer_;
    QImage picture_;
};

} // namespace ui
