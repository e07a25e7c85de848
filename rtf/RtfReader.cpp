// The reader proper: an interpreter over the tokenizer's tokens. It keeps the
// group states on an explicit stack, routes text to the destination of the
// group it is in (the body, the font or colour table, or nowhere) and hands
// the body's text, formats and paragraph ends to the sink.
#include "rtf/RtfReader.h"

#include "rtf/BodyWriter.h"
#include "rtf/ColourTable.h"
#include "rtf/ControlWords.h"
#include "rtf/Decoders.h"
#include "rtf/FontTable.h"
#include "rtf/GroupState.h"
#include "rtf/Tokenizer.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace rtf {
namespace {

class Interpreter {
public:
    Interpreter(std::string_view data, Sink& sink) : tokens_(data), body_(sink, decoders_) {}

    void read() {
        for (Token token = tokens_.next(); token.kind != Token::Kind::End; token = tokens_.next()) {
            const bool atGroupStart = std::exchange(atGroupStart_, false);
            if (markedDestination_ && token.kind != Token::Kind::Word) {
                markedDestination_ = false;
                skipGroup(); // \* before anything but a word marks nothing we know
            }
            if (!interpret(token, atGroupStart)) {
                break; // the document ends with its outermost group
            }
        }
        // The outermost group, or in truncated input the deepest one open.
        body_.documentEnd(stack_.empty() ? ParagraphFormat{} : stack_.back().paragraph);
    }

private:
    // `atGroupStart`: the token is the first of its group. Returns false once
    // the outermost group has closed.
    bool interpret(const Token& token, bool atGroupStart) {
        switch (token.kind) {
        case Token::Kind::GroupStart:
            openGroup();
            atGroupStart_ = true;
            break;
        case Token::Kind::GroupEnd:
            return !closeGroup();
        case Token::Kind::Word:
            controlWord(token);
            break;
        case Token::Kind::Symbol:
            controlSymbol(token, atGroupStart);
            break;
        case Token::Kind::HexByte:
            if (token.byte < 0x20) {
                // Control bytes are no text, written in hex or not; no code
                // page has one as a trail byte.
                if (token.byte == '\t') {
                    character(U'\t');
                }
            } else {
                textBytes(byteOf(token));
            }
            break;
        case Token::Kind::Text:
            textBytes(token.text);
            break;
        case Token::Kind::Tab:
            character(U'\t');
            break;
        case Token::Kind::Nothing:
        case Token::Kind::End:
            break;
        }
        return true;
    }

    static std::string_view byteOf(const Token& token) {
        return {reinterpret_cast<const char*>(&token.byte), 1};
    }

    GroupState& state() { return stack_.back(); }

    // --- destinations and groups ---

    Destination destination() const {
        return untrackedSkipDepth_ != 0 ? Destination::Skip : stack_.back().destination;
    }

    // A skipped group beyond the tracked depth is remembered by its depth, so
    // that what follows it in the shared state is shown again.
    void skipGroup() {
        if (untrackedDepth_ == 0) {
            state().destination = Destination::Skip;
        } else if (untrackedSkipDepth_ == 0) {
            untrackedSkipDepth_ = untrackedDepth_;
        }
    }

    void openGroup() {
        if (stack_.empty()) {
            stack_.emplace_back();
        } else if (stack_.size() >= kMaxGroupDepth) {
            ++untrackedDepth_;
        } else {
            stack_.push_back(stack_.back());
            stack_.back().boxText = false;
        }
    }

    // Returns true when the outermost group closed.
    bool closeGroup() {
        if (untrackedDepth_ > 0) {
            if (untrackedSkipDepth_ == untrackedDepth_) {
                untrackedSkipDepth_ = 0;
            }
            --untrackedDepth_;
            return false;
        }
        if (state().destination == Destination::FontTable) {
            fonts_.finishEntry();
            formatDirty_ = true;
        }
        if (state().boxText) {
            endOpenParagraph();
        }
        if (stack_.size() == 1) {
            return true;
        }
        stack_.pop_back();
        formatDirty_ = true;
        return false;
    }

    // --- control words and symbols ---

    void controlWord(const Token& token) {
        const ControlWord* entry = findControlWord(token.text);
        if (std::exchange(markedDestination_, false) &&
            (entry == nullptr || entry->action != Action::Shape)) {
            skipGroup(); // a marked destination the reader does not show
        }
        if (entry != nullptr) {
            apply(*entry, token.hasParameter, token.parameter);
        }
    }

    void controlSymbol(const Token& token, bool atGroupStart) {
        switch (token.byte) {
        case '\\':
        case '{':
        case '}':
            // Escaped, but still a byte of the text: it may be the trail byte
            // of a double-byte character whose lead byte came just before.
            textBytes(byteOf(token));
            break;
        case '\r':
        case '\n':
            paragraphBreak();
            break;
        case '*':
            // Marks a destination only as the group's first word; writers
            // put it elsewhere too ({\b0\*\cs7 text}), where it means nothing.
            markedDestination_ = atGroupStart;
            break;
        case '~':
            character(0x00A0);
            break;
        case '-':
            character(0x00AD);
            break;
        case '_':
            character(0x2011);
            break;
        default:
            break; // \| \: and unknown symbols show nothing
        }
    }

    void apply(const ControlWord& entry, bool hasParameter, int parameter) {
        GroupState& s = state();
        switch (entry.action) {
        case Action::SkipDestination:
            skipGroup();
            return;
        // A table inside a skipped group (a style sheet's, a generator's)
        // is not the document's and must not redefine its fonts or colours.
        case Action::FontTable:
            if (destination() == Destination::Body) {
                s.destination = Destination::FontTable;
            }
            return;
        case Action::ColourTable:
            if (destination() == Destination::Body) {
                s.destination = Destination::ColourTable;
            }
            return;
        case Action::Shape:
            // A shape shows its text boxes only in the body: one deeper than
            // the tracked groups, in a skipped destination (a header, say) or
            // in a table of the header is skipped whole.
            if (untrackedDepth_ == 0 && s.destination == Destination::Body) {
                s.destination = Destination::Shape;
            } else if (s.destination != Destination::Shape) {
                skipGroup();
            }
            return;
        case Action::ShapeText:
            if (untrackedDepth_ == 0 && s.destination == Destination::Shape) {
                s.destination = Destination::Body;
                s.boxText = true;
                endOpenParagraph(); // the box stands between paragraphs
            }
            return;
        case Action::Unicode:
            if (hasParameter) {
                unicode(parameter);
            }
            return;
        case Action::UnicodeSkip:
            s.unicodeSkip = std::max(parameter, 0);
            return;
        default:
            break;
        }
        if (destination() == Destination::Skip || destination() == Destination::Shape) {
            return;
        }
        if (s.destination == Destination::FontTable) {
            fontTableWord(entry.action, hasParameter, parameter);
            return;
        }
        if (s.destination == Destination::ColourTable) {
            if (entry.action == Action::ColourComponent) {
                colours_.set(static_cast<ColourComponent>(entry.value), parameter);
            }
            return;
        }
        switch (entry.action) {
        case Action::Ansi:
            decoders_.setDocumentCodePage(static_cast<int>(entry.value));
            break;
        case Action::AnsiCodePage:
            decoders_.setDocumentCodePage(parameter);
            break;
        case Action::DefaultFont:
            defaultFont_ = parameter;
            break;
        case Action::ParagraphBreak:
            paragraphBreak();
            return;
        case Action::Character:
            character(entry.value);
            return;
        default:
            if (!s.applyFormatting(entry, hasParameter, parameter)) {
                return; // table words outside their table
            }
            break;
        }
        formatDirty_ = true;
    }

    void fontTableWord(Action action, bool hasParameter, int parameter) {
        switch (action) {
        case Action::Font:
            fonts_.beginEntry(parameter);
            break;
        case Action::FontCharset:
            if (hasParameter) {
                fonts_.setCharset(parameter);
            }
            break;
        case Action::FontCodePage:
            if (hasParameter) {
                fonts_.setCodePage(parameter);
            }
            break;
        default:
            return;
        }
        formatDirty_ = true;
    }

    // --- text ---

    void textBytes(std::string_view bytes) {
        switch (destination()) {
        case Destination::Body:
            dropLoneSurrogate();
            if (!state().hidden) {
                prepareBodyFormat();
                body_.addBytes(bytes);
            }
            break;
        case Destination::FontTable:
            dropLoneSurrogate();
            fonts_.addBytes(bytes);
            formatDirty_ = true;
            break;
        case Destination::ColourTable:
            colours_.addBytes(bytes);
            break;
        case Destination::Skip:
        case Destination::Shape:
            break;
        }
    }

    // One character that is not a byte of any code page.
    void character(char32_t codePoint) {
        const Destination target = destination();
        if (target != Destination::Body && target != Destination::FontTable) {
            return;
        }
        if (codePoint < 0x20 && codePoint != U'\t') {
            return; // no control character is text, as \u13 would try to make one
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            dropLoneSurrogate();
            highSurrogate_ = codePoint;
            return;
        }
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            if (highSurrogate_ == 0) {
                codePoint = 0xFFFD;
            } else {
                codePoint = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (codePoint - 0xDC00);
                highSurrogate_ = 0;
            }
        } else {
            dropLoneSurrogate();
        }
        if (target == Destination::FontTable) {
            fonts_.addCodePoint(codePoint);
        } else if (!state().hidden) {
            prepareBodyFormat();
            body_.addCodePoint(codePoint);
        }
    }

    void unicode(int parameter) {
        // Values above 32767 are written as negative 16-bit numbers.
        const int value = parameter < 0 ? parameter + 65536 : parameter;
        character(value < 0 || value > 0xFFFF ? char32_t{0xFFFD} : static_cast<char32_t>(value));
        tokens_.skipFallback(state().unicodeSkip);
    }

    // A high surrogate not followed by its low half stands for nothing valid.
    void dropLoneSurrogate() {
        if (highSurrogate_ != 0) {
            highSurrogate_ = 0;
            character(0xFFFD);
        }
    }

    // --- paragraphs and formats ---

    void endOpenParagraph() {
        if (body_.paragraphOpen()) {
            paragraphBreak();
        }
    }

    void paragraphBreak() {
        if (destination() != Destination::Body) {
            return;
        }
        dropLoneSurrogate();
        body_.paragraphEnd(state().paragraph);
    }

    CharacterFormat currentFormat() const {
        const GroupState& s = stack_.back();
        CharacterFormat f;
        if (const Font* font = fonts_.find(s.currentFont(defaultFont_))) {
            f.fontName = font->name;
        }
        f.halfPoints = s.halfPoints;
        f.bold = s.bold;
        f.italic = s.italic;
        f.underline = s.underline;
        f.strikeOut = s.strikeOut;
        f.foreground = colours_.at(s.foreground);
        f.background = colours_.at(s.background);
        f.vertical = s.vertical;
        return f;
    }

    int currentCodePage() const {
        const Font* font = fonts_.find(stack_.back().currentFont(defaultFont_));
        return font != nullptr && font->codePage != 0 ? font->codePage
                                                      : decoders_.documentCodePage();
    }

    // The format is worked out again only after something may have changed it.
    void prepareBodyFormat() {
        if (formatDirty_) {
            formatDirty_ = false;
            body_.setFormat(currentFormat(), currentCodePage());
        }
    }

    Tokenizer tokens_;

    std::vector<GroupState> stack_;
    std::size_t untrackedDepth_ = 0;     // open groups beyond kMaxGroupDepth
    std::size_t untrackedSkipDepth_ = 0; // the untracked depth skipping began at; 0: none
    bool atGroupStart_ = false;
    bool markedDestination_ = false; // \* began this group; the next word decides
    char32_t highSurrogate_ = 0;

    Decoders decoders_; // before the font table and the body, which decode with them
    int defaultFont_ = 0;
    FontTable fonts_{decoders_};
    ColourTable colours_;
    BodyWriter body_;
    bool formatDirty_ = true; // the body's format may have changed since it was last set
};

} // namespace

bool isRtf(std::string_view bytes) {
    return bytes.substr(0, 5) == "{\\rtf";
}

bool readRtf(std::string_view bytes, Sink& sink) {
    if (!isRtf(bytes)) {
        return false;
    }
    Interpreter(bytes, sink).read();
    return true;
}

} // namespace rtf
