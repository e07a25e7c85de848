#pragma once
// The control words the reader acts on, and what each does. Words not in the
// table are ignored, as RTF asks of a reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtf {

enum class Action : std::uint8_t {
    SkipDestination,
    FontTable,
    ColourTable,
    Shape,     // a shape or its properties; only the text of a text box is shown
    ShapeText, // the text of a text box, within a shape's properties
    Ansi,
    AnsiCodePage,
    DefaultFont,
    FontCharset,
    FontCodePage,
    ColourComponent, // `value` is a ColourComponent
    Plain,
    Font,
    AssociatedFont,
    CharacterClass, // `value` is a CharacterClass: the text class \f and \af set the font of
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    Hidden,
    Foreground,
    Background,
    Superscript,
    Subscript,
    NoSuperSub,
    ParagraphDefaults,
    AlignLeft,
    AlignRight,
    AlignCentre,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    ParagraphBreak,
    Character, // `value` is the code point it stands for
    Unicode,
    UnicodeSkip,
};

// The byte classes of East Asian documents (\loch, \hich, \dbch). Each can
// have a font of its own, so Latin text keeps a Latin font, and that font's
// character set, inside Japanese text.
enum class CharacterClass : std::uint8_t { Low, High, Double, None };

// How many classes can have a font: those before None.
inline constexpr std::size_t kCharacterClasses = static_cast<std::size_t>(CharacterClass::None);

struct ControlWord {
    std::string_view name;
    Action action;
    // The code point for Character, the code page for Ansi, the enumerator
    // for CharacterClass and ColourComponent.
    char32_t value = 0;
};

// The entry for `name`, or nullptr for a word the reader ignores. \bin is
// none: its data is the tokenizer's to pass over.
const ControlWord* findControlWord(std::string_view name);

} // namespace rtf
