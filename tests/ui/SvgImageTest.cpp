// The window's pictures drawn at every kind of size must look exactly as the
// document drawn directly: at a stored box at scales 1 and 2 (from the
// build's rendering), at any other whole-pixel size (rendered once, kept),
// and at a scale whose box ends inside a pixel (from the document). Each
// scale is a run of its own, since Qt takes it from the environment.
#include "ui/SvgImage.h"

#include "support/DrawsAnything.h"
#include "ui/StoredForm.h"
#include "ui/SvgPicture.h"

#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <QtTest>
#include <cmath>

namespace {

const QColor kBehind(0, 128, 128);

QImage canvas(QSize box, qreal ratio) {
    QImage image(QSize(static_cast<int>(std::ceil(box.width() * ratio)),
                       static_cast<int>(std::ceil(box.height() * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kBehind);
    return image;
}

QImage drawnDirectly(const QString& path, QSize box, qreal ratio) {
    QSvgRenderer renderer(path);
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QImage image = canvas(box, ratio);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(box)));
    return image;
}

QImage drawnByWidget(ui::SvgImage& picture, qreal ratio) {
    QImage image = canvas(picture.size(), ratio);
    // Without the window background: the picture alone, over what lies
    // behind it.
    picture.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class SvgImageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Run once per scale (QT_SCALE_FACTOR): 1 and 2 reach the build's
    // renderings for the stored boxes, 3 and the other box the kept pixmap,
    // and at 1.5 the stored boxes end inside a pixel.
    void looksAsTheDocumentAtEverySize_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("box");
        const QString keyboard = QStringLiteral(":/artwork/keyboard.svg");
        QTest::newRow("keyboard's stored box") << keyboard << QSize(519, 207);
        QTest::newRow("mascot's stored box")
            << QStringLiteral(":/artwork/mascot.svg") << QSize(135, 152);
        QTest::newRow("another box") << keyboard << QSize(300, 120);
    }

    void looksAsTheDocumentAtEverySize() {
        QFETCH(QString, path);
        QFETCH(QSize, box);
        const qreal ratio = qApp->devicePixelRatio();
        ui::SvgImage picture(path, nullptr);
        picture.resize(box);
        QVERIFY(tonpara_test::drawsAnything(picture));
        const QImage expected = drawnDirectly(path, box, ratio);
        QCOMPARE(drawnByWidget(picture, ratio), expected);
        // Again, from what the first paint kept.
        QCOMPARE(drawnByWidget(picture, ratio), expected);
    }

    // The sizes the build renders in advance are those of the stored boxes.
    void everyStoredBoxHasItsBuildRenderingAtScalesOneAndTwo() {
        int pictures = 0;
        for (const ui::StoredControl& row : ui::storedForm()) {
            if (row.kind != ui::ControlKind::Image) {
                continue;
            }
            ++pictures;
            const QString path =
                QString::fromUtf8(row.extra.data(), static_cast<qsizetype>(row.extra.size()));
            for (const int scale : {1, 2}) {
                const QSize device(row.width * scale, row.height * scale);
                QVERIFY2(QResource(ui::renderedPicturePath(path, device)).isValid(),
                         qPrintable(ui::renderedPicturePath(path, device)));
            }
        }
        QCOMPARE(pictures, 2);
    }

    // The close button's glyph is handed to the button as an image on
    // transparency, from the build where it has one.
    void closeGlyphIsTheDocumentOnTransparency() {
        const QString path = QStringLiteral(":/artwork/close.svg");
        const qreal ratio = qApp->devicePixelRatio();
        QSvgRenderer renderer(path);
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        const QImage glyph = ui::pictureAt(path, QSize(18, 18), ratio);
        QCOMPARE(glyph.devicePixelRatio(), ratio);
        QCOMPARE(glyph, ui::renderSvg(renderer, QSize(18, 18), ratio));
    }

    // At scale 1 from the build's renderings, elsewhere from the SVG icon
    // engine: the window system is handed the same pixels either way.
    void windowIconIsTheEnginesAtTheSizesTheWindowSystemTakes() {
        const QString path = QStringLiteral(":/artwork/tonpara.svg");
        const qreal ratio = qApp->devicePixelRatio();
        const QIcon icon = ui::windowIcon(path, ratio);
        const QIcon engine(path);
        for (const int size : {16, 32, 64, 128}) {
            QCOMPARE(icon.pixmap(QSize(size, size), ratio).toImage(),
                     engine.pixmap(QSize(size, size), ratio).toImage());
        }
    }

    void missingPictureDrawsNothing() {
        ui::SvgImage picture(QStringLiteral(":/artwork/no-such-picture.svg"), nullptr);
        picture.resize(40, 30);
        QVERIFY(!tonpara_test::drawsAnything(picture));
        QCOMPARE(drawnByWidget(picture, 1.0), canvas(QSize(40, 30), 1.0));
    }
};

QTEST_MAIN(SvgImageTest)
#include "SvgImageTest.moc"
