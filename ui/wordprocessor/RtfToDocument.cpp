/*
 * Builds a QTextDocument from RTF bytes: rtf::readRtf drives a DocumentSink, which turns each text
 * run into a QTextCharFormat and each paragraph end into a QTextBlockFormat and a new block. Sizes
 * are converted from half-points and twips to pixels at 96 pixels per inch. The document is built
 * with undo off, inside one edit block that closes before it is returned.
 */
#include "ui/wordprocessor/RtfToDocument.h"

#include "rtf/RtfReader.h"
#include "ui/Utf8.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <cmath>

namespace wordprocessor {
namespace {

constexpr double kTwipsPerPixel = 15.0; // 1440 twips per inch at 96 pixels per inch

// For example, 24 half-points give lround(16.0) = 16 pixels; 0 or 1 half-point still gives 1,
// since a pixel size below 1 is clamped.
int pixelsOfHalfPoints(int halfPoints) {
    // half-points / 2 = points; points * 96 / 72 = pixels
    return std::max(1, static_cast<int>(std::lround(halfPoints * 2.0 / 3.0)));
}

QColor toQColor(const rtf::Colour& c) {
    return QColor(c.red, c.green, c.blue);
}

// Weight, italic, underline, strike-out and size are set on every run; family and colours only
// when the RTF gives them, so runs without them fall back to the document's defaults.
QTextCharFormat toCharFormat(const rtf::CharacterFormat& f) {
    QTextCharFormat format;
    if (!f.fontName.empty()) {
        format.setFontFamilies(QStringList{ui::fromUtf8(f.fontName)});
    }
    format.setProperty(QTextFormat::FontPixelSize, pixelsOfHalfPoints(f.halfPoints));
    format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(f.italic);
    format.setFontUnderline(f.underline);
    format.setFontStrikeOut(f.strikeOut);
    if (f.foreground) {
        format.setForeground(toQColor(*f.foreground));
    }
    if (f.background) {
        format.setBackground(toQColor(*f.background));
    }
    switch (f.vertical) {
    case rtf::VerticalPosition::Normal:
        break;
    case rtf::VerticalPosition::Superscript:
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    case rtf::VerticalPosition::Subscript:
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    }
    return format;
}

QTextBlockFormat toBlockFormat(const rtf::ParagraphFormat& f) {
    QTextBlockFormat format;
    switch (f.alignment) {
    case rtf::Alignment::Left:
        format.setAlignment(Qt::AlignLeft);
        break;
    case rtf::Alignment::Right:
        format.setAlignment(Qt::AlignRight);
        break;
    case rtf::Alignment::Centre:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case rtf::Alignment::Justify:
        format.setAlignment(Qt::AlignJustify);
        break;
    }
    // For example, a left indent of 720 twips becomes 720 / 15 = 48 pixels.
    format.setLeftMargin(f.leftIndentTwips / kTwipsPerPixel);
    format.setRightMargin(f.rightIndentTwips / kTwipsPerPixel);
    format.setTextIndent(f.firstLineIndentTwips / kTwipsPerPixel);
    format.setTopMargin(f.spaceBeforeTwips / kTwipsPerPixel);
    format.setBottomMargin(f.spaceAfterTwips / kTwipsPerPixel);
    return format;
}

// The cursor starts at the document's start and only ever appends, so runs and blocks land in the
// order the reader reports them.
class DocumentSink : public rtf::Sink {
public:
    // One edit block for the whole build: the document then announces the
    // change once, not once per run.
    explicit DocumentSink(QTextDocument& document) : cursor_(&document) {
        cursor_.beginEditBlock();
    }
    ~DocumentSink() override { cursor_.endEditBlock(); }
    DocumentSink(const DocumentSink&) = delete;
    DocumentSink& operator=(const DocumentSink&) = delete;

    void text(std::string_view utf8, const rtf::CharacterFormat& format) override {
        // Runs mostly repeat the format just used; convert it once.
        if (!haveFormat_ || !(format == lastFormat_)) {
            lastFormat_ = format;
            lastCharFormat_ = toCharFormat(format);
            haveFormat_ = true;
        }
        cursor_.insertText(ui::fromUtf8(utf8), lastCharFormat_);
    }
    void paragraphEnd(const rtf::ParagraphFormat& format) override {
        cursor_.setBlockFormat(toBlockFormat(format));
        cursor_.insertBlock();
    }
    // The last paragraph has no paragraph end of its own, so its format is set here without adding
    // an empty block after it.
    void documentEnd(const rtf::ParagraphFormat& format) override {
        cursor_.setBlockFormat(toBlockFormat(format));
    }

private:
    QTextCursor cursor_;
    rtf::CharacterFormat lastFormat_;
    QTextCharFormat lastCharFormat_;
    bool haveFormat_ = false;
};

} // namespace

std::unique_ptr<QTextDocument> documentFromRtf(std::string_view bytes) {
    // When rtf::isRtf rejects the bytes, null is returned and no document is made.
    if (!rtf::isRtf(bytes)) {
        return nullptr;
    }
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false); // building is no edit the learner could undo
    {
        DocumentSink sink(*document);
        rtf::readRtf(bytes, sink);
    }
    return document;
}

} // namespace wordprocessor
