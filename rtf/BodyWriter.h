#pragma once
// The document's body on its way to the sink. Text gathers in a run of one
// format, its bytes decoded only once the run ends, and a paragraph end waits
// until something follows it, so that a final \par closes the last paragraph
// instead of adding an empty one.
#include "rtf/Decoders.h"
#include "rtf/Sink.h"
#include "rtf/TextRun.h"

#include <optional>
#include <string_view>

namespace rtf {

class BodyWriter {
public:
    BodyWriter(Sink& sink, Decoders& decoders) : sink_(sink), decoders_(decoders) {}

    // The format of the text that follows, and the code page of its bytes. A
    // new format ends the run.
    void setFormat(CharacterFormat format, int codePage);
    // Text in the code page set last.
    void addBytes(std::string_view bytes);
    void addCodePoint(char32_t codePoint);

    // True when text came since the last paragraph end.
    bool paragraphOpen() const { return paragraphOpen_; }
    void paragraphEnd(const ParagraphFormat& format);
    // Ends the document, whose last paragraph has `format` unless a final
    // paragraph end gave it one. Nothing may follow.
    void documentEnd(const ParagraphFormat& format);

private:
    void flushRun();
    void emitPendingParagraph();

    Sink& sink_;
    Decoders& decoders_;
    TextRun run_;
    CharacterFormat runFormat_;
    int codePage_ = kDefaultCodePage;
    std::optional<ParagraphFormat> pendingParagraph_;
    bool paragraphOpen_ = false;
};

} // namespace rtf
