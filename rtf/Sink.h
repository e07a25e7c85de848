#pragma once
// What the RTF reader hands out: text with its character format, and the
// paragraph structure, in reading order. No widget toolkit is involved; the
// editor turns these calls into its own document.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtf {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

enum class VerticalPosition { Normal, Superscript, Subscript };

// RTF sizes are in half-points: 24 is 12 pt, the size text has before a
// \fs and after a \plain.
inline constexpr int kDefaultHalfPoints = 24;

struct CharacterFormat {
    std::string fontName; // UTF-8; empty when the document names none
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::optional<Colour> foreground; // empty: the automatic text colour
    std::optional<Colour> background; // empty: none
    VerticalPosition vertical = VerticalPosition::Normal;
    bool operator==(const CharacterFormat&) const = default;
};

enum class Alignment { Left, Right, Centre, Justify };

struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    int leftIndentTwips = 0;
    int rightIndentTwips = 0;
    int firstLineIndentTwips = 0; // relative to the left indent; may be negative
    int spaceBeforeTwips = 0;
    int spaceAfterTwips = 0;
    bool operator==(const ParagraphFormat&) const = default;
};

// Receives a document in reading order. Text never holds '\r' or '\n': a
// paragraph break comes as paragraphEnd, a line break within a paragraph as
// U+2028 and a tab as '\t'. Consecutive calls of text may share one format.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void text(std::string_view utf8, const CharacterFormat& format) = 0;
    // The paragraph read so far ends with `format`; a new one begins.
    virtual void paragraphEnd(const ParagraphFormat& format) = 0;
    // The last paragraph ends with `format`. Called exactly once, last. A
    // final \par closes the last paragraph rather than opening an empty one.
    virtual void documentEnd(const ParagraphFormat& format) = 0;
};

} // namespace rtf
