/*
 * Text collects in run_ until a format change or an end flushes it; a paragraph end waits in
 * pendingParagraph_ and reaches the sink only just before the next text or end.
 */
#include "rtf/BodyWriter.h"

#include <utility>

namespace rtf {

void BodyWriter::setFormat(CharacterFormat format, int codePage) {
    // An equal format keeps the run going; the code page needs no flush, since it is passed along
    // with each addBytes call.
    if (format != runFormat_) {
        flushRun();
        runFormat_ = std::move(format);
    }
    codePage_ = codePage;
}

void BodyWriter::addBytes(std::string_view bytes) {
    run_.addBytes(bytes, codePage_, decoders_);
    paragraphOpen_ = true;
}

void BodyWriter::addCodePoint(char32_t codePoint) {
    run_.addCodePoint(codePoint, decoders_);
    paragraphOpen_ = true;
}

void BodyWriter::paragraphEnd(const ParagraphFormat& format) {
    flushRun();
    // For "a\par\par" the second end emits the first one here and then waits in its place.
    emitPendingParagraph();
    pendingParagraph_ = format;
    paragraphOpen_ = false;
}

void BodyWriter::documentEnd(const ParagraphFormat& format) {
    flushRun();
    sink_.documentEnd(pendingParagraph_ ? *pendingParagraph_ : format);
}

void BodyWriter::flushRun() {
    run_.decodePending(decoders_);
    if (run_.utf8.empty()) {
        return;
    }
    emitPendingParagraph();
    sink_.text(run_.utf8, runFormat_);
    run_.utf8.clear();
}

void BodyWriter::emitPendingParagraph() {
    if (pendingParagraph_) {
        sink_.paragraphEnd(*pendingParagraph_);
        pendingParagraph_.reset();
    }
}

} // namespace rtf
