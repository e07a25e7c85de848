#pragma once
// The state a group opens with and restores when it closes: where its text
// goes, and the character and paragraph formatting in force.
#include "rtf/ControlWords.h"
#include "rtf/Sink.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rtf {

// Where text goes. Shape properties show nothing but the text of a text box
// within them, which is body text again.
enum class Destination : std::uint8_t { Body, Skip, FontTable, ColourTable, Shape };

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
    std::array<int, kCharacterClasses> classFont = kNoClassFonts;

    // Acts on a character or paragraph formatting word. Returns false, and
    // changes nothing, for any other word.
    bool applyFormatting(const ControlWord& entry, bool hasParameter, int parameter);

    // The font of the text that follows: the one of its character class when
    // the document gives one, else \f, else `defaultFont`.
    int currentFont(int defaultFont) const;

private:
    static constexpr std::array<int, kCharacterClasses> kNoClassFonts = [] {
        std::array<int, kCharacterClasses> fonts{};
        fonts.fill(-1);
        return fonts;
    }();
};

} // namespace rtf
