#include "rtf/StateMachine.h"

#include "rtf/ColourTable.h"
#include "rtf/ControlWords.h"
#include "rtf/Decoders.h"
#include "rtf/FontTable.h"
#include "rtf/RtfReader.h"
#include "rtf/TextRun.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

namespace rtf {
namespace {

// Where text goes. Shape properties show nothing but the text of a text box
// within them, which is body text again.
enum class Destination : std::uint8_t { Body, Skip, FontTable, ColourTable, Shape };

constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276; // 1638 pt, the largest size word processors offer
constexpr int kMaxTwips = 31680;     // 22 inches
constexpr std::size_t kCharacterClasses = 3;

// The state a group opens with and restores when it closes.
struct GroupState {
    Destination destination = Destination::Body;
    int font = -1; // -1: the document's default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hidden = false;
    int foreground = -1; // colour table index; -1, unknown indices and an empty entry are automatic
    int background = -1; // -1: none
    VerticalPosition vertical = VerticalPosition::Normal;
    ParagraphFormat paragraph;
    int unicodeSkip = 1;
    bool boxText = false; // the group holds a text box's text, which ends a paragraph
    // East Asian documents give low, high and double-byte text a font each
    // (\loch \hich \dbch with \af or \f); -1: the font of \f.
    CharacterClass characterClass = CharacterClass::None;
    std::array<int, kCharacterClasses> classFont{-1, -1, -1};
};

// Clamps a parsed parameter to the range a caller can use.
int clampParameter(long long value, int low, int high) {
    return static_cast<int>(
        std::clamp(value, static_cast<long long>(low), static_cast<long long>(high)));
}

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

class StateMachine {
public:
    StateMachine(std::string_view data, Sink& sink) : data_(data), sink_(sink) {}

    void read() {
        while (pos_ < data_.size()) {
            const auto c = byteAt(pos_);
            if (c == '\r' || c == '\n') {
                ++pos_; // no token: the group start, if any, is still just behind
                continue;
            }
            const bool atGroupStart = std::exchange(atGroupStart_, false);
            if (markedDestination_ && !startsControlWord(pos_)) {
                markedDestination_ = false;
                skipGroup(); // \* before anything but a word marks nothing we know
            }
            if (c == '{') {
                ++pos_;
                openGroup();
                atGroupStart_ = true;
            } else if (c == '}') {
                ++pos_;
                if (closeGroup()) {
                    break; // the document ends with its outermost group
                }
            } else if (c == '\\') {
                ++pos_;
                controlSequence(atGroupStart);
            } else {
                plainText();
            }
        }
        if (!stack_.empty() && !rootClosed_) {
            lastParagraph_ = stack_.back().paragraph; // truncated input
        }
        flushRun();
        sink_.documentEnd(pendingParagraph_ ? *pendingParagraph_ : lastParagraph_);
    }

private:
    unsigned char byteAt(std::size_t i) const { return static_cast<unsigned char>(data_[i]); }
    GroupState& state() { return stack_.back(); }
    bool startsControlWord(std::size_t i) const {
        return byteAt(i) == '\\' && i + 1 < data_.size() && isLetter(byteAt(i + 1));
    }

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
        skipCount_ = 0;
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
        skipCount_ = 0;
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
            lastParagraph_ = state().paragraph;
            rootClosed_ = true;
            return true;
        }
        stack_.pop_back();
        formatDirty_ = true;
        return false;
    }

    // Consumes one unit of \u fallback text; true if the unit is to be dropped.
    bool skipUnit() {
        if (skipCount_ == 0) {
            return false;
        }
        --skipCount_;
        return true;
    }

    void plainText() {
        const auto c = byteAt(pos_);
        if (c < 0x20) {
            ++pos_;
            if (c == '\t' && !skipUnit()) {
                character(U'\t');
            }
            return; // other control bytes are no text
        }
        std::size_t end = pos_ + 1;
        while (end < data_.size()) {
            const auto d = byteAt(end);
            if (d == '{' || d == '}' || d == '\\' || d < 0x20) {
                break;
            }
            ++end;
        }
        std::string_view bytes = data_.substr(pos_, end - pos_);
        pos_ = end;
        if (skipCount_ > 0) {
            const std::size_t skipped =
                std::min(static_cast<std::size_t>(skipCount_), bytes.size());
            skipCount_ -= static_cast<int>(skipped);
            bytes.remove_prefix(skipped);
        }
        if (!bytes.empty()) {
            textBytes(bytes);
        }
    }

    // `atGroupStart`: nothing but line ends came since the group's brace.
    void controlSequence(bool atGroupStart) {
        if (pos_ >= data_.size()) {
            return;
        }
        const auto c = byteAt(pos_);
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++pos_;
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            while (digits < 2 && pos_ < data_.size() && hexValue(byteAt(pos_)) >= 0) {
                value = value * 16 + hexValue(byteAt(pos_));
                ++pos_;
                ++digits;
            }
            if (digits == 0 || skipUnit()) {
                return;
            }
            if (value < 0x20) {
                // Control bytes are no text, written in hex or not; no code
                // page has one as a trail byte.
                if (value == '\t') {
                    character(U'\t');
                }
                return;
            }
            const char byte = static_cast<char>(value);
            textBytes(std::string_view(&byte, 1));
            return;
        }
        if (skipUnit()) {
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}': {
            // Escaped, but still a byte of the text: it may be the trail byte
            // of a double-byte character whose lead byte came just before.
            const char byte = static_cast<char>(c);
            textBytes(std::string_view(&byte, 1));
            break;
        }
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

    void controlWord() {
        constexpr std::size_t kMaxNameLength = 32;
        const std::size_t nameStart = pos_;
        while (pos_ < data_.size() && isLetter(byteAt(pos_))) {
            ++pos_;
        }
        const std::string_view name = data_.substr(nameStart, pos_ - nameStart);
        bool hasParameter = false;
        long long parameter = 0;
        bool negative = false;
        if (pos_ + 1 < data_.size() && byteAt(pos_) == '-' && isDigit(byteAt(pos_ + 1))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < data_.size() && isDigit(byteAt(pos_))) {
            hasParameter = true;
            if (parameter < INT_MAX) {
                parameter = parameter * 10 + (byteAt(pos_) - '0');
            }
            ++pos_;
        }
        if (negative) {
            parameter = -parameter;
        }
        parameter =
            std::clamp(parameter, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
        if (pos_ < data_.size() && byteAt(pos_) == ' ') {
            ++pos_;
        }
        const ControlWord* entry = name.size() <= kMaxNameLength ? findControlWord(name) : nullptr;
        if (std::exchange(markedDestination_, false) &&
            (entry == nullptr || entry->action != Action::Shape)) {
            skipGroup(); // a marked destination the reader does not show
        }
        if (entry != nullptr && entry->action == Action::Binary) {
            // Raw bytes follow whatever the destination; they may hold braces.
            const auto remaining = static_cast<long long>(data_.size() - pos_);
            pos_ += static_cast<std::size_t>(std::clamp(parameter, 0LL, remaining));
            skipUnit();
            return;
        }
        if (skipUnit() || entry == nullptr) {
            return;
        }
        apply(*entry, hasParameter, static_cast<int>(parameter));
    }

    void apply(const ControlWord& entry, bool hasParameter, int parameter) {
        GroupState& s = state();
        const bool on = !hasParameter || parameter != 0;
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
            setDocumentCodePage(static_cast<int>(entry.value));
            break;
        case Action::AnsiCodePage:
            setDocumentCodePage(parameter);
            break;
        case Action::DefaultFont:
            defaultFont_ = parameter;
            break;
        case Action::Plain:
            s.font = -1;
            s.characterClass = CharacterClass::None;
            s.classFont.fill(-1);
            s.halfPoints = kDefaultHalfPoints;
            s.bold = s.italic = s.underline = s.strikeOut = s.hidden = false;
            s.foreground = s.background = -1;
            s.vertical = VerticalPosition::Normal;
            break;
        case Action::Font:
            s.font = parameter;
            setClassFont(s, parameter);
            break;
        case Action::AssociatedFont:
            setClassFont(s, parameter);
            break;
        case Action::CharacterClass:
            s.characterClass = static_cast<CharacterClass>(entry.value);
            break;
        case Action::FontSize:
            s.halfPoints = hasParameter && parameter > 0 ? std::min(parameter, kMaxHalfPoints)
                                                         : kDefaultHalfPoints;
            break;
        case Action::Bold:
            s.bold = on;
            break;
        case Action::Italic:
            s.italic = on;
            break;
        case Action::Underline:
            s.underline = on;
            break;
        case Action::UnderlineNone:
            s.underline = false;
            break;
        case Action::StrikeOut:
            s.strikeOut = on;
            break;
        case Action::Hidden:
            s.hidden = on;
            break;
        case Action::Foreground:
            s.foreground = parameter;
            break;
        case Action::Background:
            s.background = parameter == 0 ? -1 : parameter; // 0 is "no background" by convention
            break;
        case Action::Superscript:
            s.vertical = VerticalPosition::Superscript;
            break;
        case Action::Subscript:
            s.vertical = VerticalPosition::Subscript;
            break;
        case Action::NoSuperSub:
            s.vertical = VerticalPosition::Normal;
            break;
        case Action::ParagraphDefaults:
            s.paragraph = ParagraphFormat{};
            break;
        case Action::AlignLeft:
            s.paragraph.alignment = Alignment::Left;
            break;
        case Action::AlignRight:
            s.paragraph.alignment = Alignment::Right;
            break;
        case Action::AlignCentre:
            s.paragraph.alignment = Alignment::Centre;
            break;
        case Action::AlignJustify:
            s.paragraph.alignment = Alignment::Justify;
            break;
        case Action::LeftIndent:
            s.paragraph.leftIndentTwips = clampParameter(parameter, -kMaxTwips, kMaxTwips);
            break;
        case Action::RightIndent:
            s.paragraph.rightIndentTwips = clampParameter(parameter, -kMaxTwips, kMaxTwips);
            break;
        case Action::FirstLineIndent:
            s.paragraph.firstLineIndentTwips = clampParameter(parameter, -kMaxTwips, kMaxTwips);
            break;
        case Action::SpaceBefore:
            s.paragraph.spaceBeforeTwips = clampParameter(parameter, 0, kMaxTwips);
            break;
        case Action::SpaceAfter:
            s.paragraph.spaceAfterTwips = clampParameter(parameter, 0, kMaxTwips);
            break;
        case Action::ParagraphBreak:
            paragraphBreak();
            return;
        case Action::Character:
            character(entry.value);
            return;
        default:
            return; // table words outside their table
        }
        formatDirty_ = true;
    }

    void setDocumentCodePage(int codePage) { decoders_.setDocumentCodePage(codePage); }

    // --- the font table ---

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
                run_.addBytes(bytes, bodyCodePage_, decoders_);
                paragraphOpen_ = true;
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
            run_.addCodePoint(codePoint, decoders_);
            paragraphOpen_ = true;
        }
    }

    void unicode(int parameter) {
        // Values above 32767 are written as negative 16-bit numbers.
        const int value = parameter < 0 ? parameter + 65536 : parameter;
        character(value < 0 || value > 0xFFFF ? char32_t{0xFFFD} : static_cast<char32_t>(value));
        skipCount_ = state().unicodeSkip;
    }

    // A high surrogate not followed by its low half stands for nothing valid.
    void dropLoneSurrogate() {
        if (highSurrogate_ != 0) {
            highSurrogate_ = 0;
            character(0xFFFD);
        }
    }

    void endOpenParagraph() {
        if (paragraphOpen_) {
            paragraphBreak();
        }
    }

    void paragraphBreak() {
        if (destination() != Destination::Body) {
            return;
        }
        dropLoneSurrogate();
        flushRun();
        emitPendingParagraph();
        pendingParagraph_ = state().paragraph;
        paragraphOpen_ = false;
    }

    // Paragraph ends reach the sink only once something follows them, so that
    // a final \par closes the last paragraph instead of adding an empty one.
    void emitPendingParagraph() {
        if (pendingParagraph_) {
            sink_.paragraphEnd(*pendingParagraph_);
            pendingParagraph_.reset();
        }
    }

    // \f and \af set the font of the class chosen last; outside East Asian
    // text no class is chosen and \af (a right-to-left font) means nothing here.
    static void setClassFont(GroupState& s, int font) {
        if (s.characterClass != CharacterClass::None) {
            s.classFont[static_cast<std::size_t>(s.characterClass)] = font;
        }
    }

    // The font of the text that follows: the one of its character class when
    // the document gives one, else \f, else the document's default.
    int currentFont() const {
        const GroupState& s = stack_.back();
        if (s.characterClass != CharacterClass::None) {
            const int classFont = s.classFont[static_cast<std::size_t>(s.characterClass)];
            if (classFont >= 0) {
                return classFont;
            }
        }
        return s.font >= 0 ? s.font : defaultFont_;
    }

    CharacterFormat currentFormat() const {
        const GroupState& s = stack_.back();
        CharacterFormat f;
        if (const Font* font = fonts_.find(currentFont())) {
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
        const Font* font = fonts_.find(currentFont());
        return font != nullptr && font->codePage != 0 ? font->codePage
                                                      : decoders_.documentCodePage();
    }

    // The format is worked out again only after something may have changed it.
    void prepareBodyFormat() {
        if (!formatDirty_) {
            return;
        }
        formatDirty_ = false;
        CharacterFormat format = currentFormat();
        if (format != runFormat_) {
            flushRun();
            runFormat_ = std::move(format);
        }
        bodyCodePage_ = currentCodePage();
    }

    void flushRun() {
        run_.decodePending(decoders_);
        if (run_.utf8.empty()) {
            return;
        }
        emitPendingParagraph();
        sink_.text(run_.utf8, runFormat_);
        run_.utf8.clear();
    }

    std::string_view data_;
    Sink& sink_;
    std::size_t pos_ = 0;

    std::vector<GroupState> stack_;
    std::size_t untrackedDepth_ = 0;     // open groups beyond kMaxGroupDepth
    std::size_t untrackedSkipDepth_ = 0; // the untracked depth skipping began at; 0: none
    bool rootClosed_ = false;
    bool atGroupStart_ = false;
    bool markedDestination_ = false; // \* began this group; the next word decides
    bool paragraphOpen_ = false;     // body text came since the last paragraph end
    int skipCount_ = 0;              // \u fallback units still to drop
    char32_t highSurrogate_ = 0;

    Decoders decoders_; // before the font table, which decodes with them
    int defaultFont_ = 0;
    FontTable fonts_{decoders_};
    ColourTable colours_;

    TextRun run_;
    CharacterFormat runFormat_;
    int bodyCodePage_ = kDefaultCodePage;
    bool formatDirty_ = true;
    std::optional<ParagraphFormat> pendingParagraph_;
    ParagraphFormat lastParagraph_;
};

} // namespace

void readDocument(std::string_view rtf, Sink& sink) {
    StateMachine(rtf, sink).read();
}

} // namespace rtf
