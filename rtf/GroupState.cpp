/*
 * Applies character and paragraph formatting words to one group's state and resolves which font
 * that group's text uses. applyFormatting changes fields according to the word's action and clamps
 * numeric parameters into fixed ranges. currentFont then chooses between the font of the chosen
 * character class, the font set by \f and the document default.
 */
#include "rtf/GroupState.h"

#include <algorithm>

namespace rtf {
namespace {

constexpr int kMaxHalfPoints = 3276; // 1638 pt, the largest size word processors offer
constexpr int kMaxTwips = 31680;     // 22 inches

// Clamps a parsed parameter to the range a caller can use.
int clampParameter(long long value, int low, int high) {
    return static_cast<int>(
        std::clamp(value, static_cast<long long>(low), static_cast<long long>(high)));
}

} // namespace

bool GroupState::applyFormatting(const ControlWord& entry, bool hasParameter, int parameter) {
    // A word with no parameter, or with any nonzero one, turns a toggle on: \b and \b1 set bold,
    // and \b0 clears it.
    const bool on = !hasParameter || parameter != 0;
    switch (entry.action) {
    // Only character formatting is reset; destination, paragraph, unicodeSkip and boxText are
    // kept.
    case Action::Plain:
        font = -1;
        characterClass = CharacterClass::None;
        classFont = kNoClassFonts;
        halfPoints = kDefaultHalfPoints;
        bold = italic = underline = strikeOut = hidden = false;
        foreground = background = -1;
        vertical = VerticalPosition::Normal;
        break;
    // \f and \af set the font of the class chosen last; outside East Asian
    // text no class is chosen and \af (a right-to-left font) means nothing here.
    case Action::Font:
        // \f sets font and, by falling through, the chosen class's font as well.
        font = parameter;
        [[fallthrough]];
    case Action::AssociatedFont:
        if (characterClass != CharacterClass::None) {
            classFont[static_cast<std::size_t>(characterClass)] = parameter;
        }
        break;
    case Action::CharacterClass:
        // Only the choice changes. Fonts already given to classes stay, and apply again when their
        // class is chosen.
        characterClass = static_cast<CharacterClass>(entry.value);
        break;
    case Action::FontSize:
        // A missing, zero or negative size restores the default; 5000 becomes 3276.
        halfPoints = hasParameter && parameter > 0 ? std::min(parameter, kMaxHalfPoints)
                                                   : kDefaultHalfPoints;
        break;
    case Action::Bold:
        bold = on;
        break;
    case Action::Italic:
        italic = on;
        break;
    case Action::Underline:
        underline = on;
        break;
    case Action::UnderlineNone:
        underline = false;
        break;
    case Action::StrikeOut:
        strikeOut = on;
        break;
    case Action::Hidden:
        hidden = on;
        break;
    case Action::Foreground:
        // Stored unchecked, and unlike the background, 0 stays an index.
        foreground = parameter;
        break;
    case Action::Background:
        background = parameter == 0 ? -1 : parameter; // 0 is "no background" by convention
        break;
    case Action::Superscript:
        vertical = VerticalPosition::Superscript;
        break;
    case Action::Subscript:
        vertical = VerticalPosition::Subscript;
        break;
    case Action::NoSuperSub:
        vertical = VerticalPosition::Normal;
        break;
    case Action::ParagraphDefaults:
        // Character formatting is left as it is.
        paragraph = ParagraphFormat{};
        break;
    case Action::AlignLeft:
        paragraph.alignment = Alignment::Left;
        break;
    case Action::AlignRight:
        paragraph.alignment = Alignment::Right;
        break;
    case Action::AlignCentre:
        paragraph.alignment = Alignment::Centre;
        break;
    case Action::AlignJustify:
        paragraph.alignment = Alignment::Justify;
        break;
    case Action::LeftIndent:
        // Example: -40000 becomes -31680, and 40000 becomes 31680.
        paragraph.leftIndentTwips = clampParameter(parameter, -kMaxTwips, kMaxTwips);
        break;
    case Action::RightIndent:
        paragraph.rightIndentTwips = clampParameter(parameter, -kMaxTwips, kMaxTwips);
        break;
    case Action::FirstLineIndent:
        paragraph.firstLineIndentTwips = clampParameter(parameter, -kMaxTwips, kMaxTwips);
        break;
    case Action::SpaceBefore:
        // Space cannot be negative, so -100 becomes 0.
        paragraph.spaceBeforeTwips = clampParameter(parameter, 0, kMaxTwips);
        break;
    case Action::SpaceAfter:
        paragraph.spaceAfterTwips = clampParameter(parameter, 0, kMaxTwips);
        break;
    default:
        return false;
    }
    return true;
}

// Example: with \dbch chosen and classFont[Double] = 3, this returns 3 even when font is 1. With
// that entry still -1 it returns 1, and with font -1 as well, defaultFont.
int GroupState::currentFont(int defaultFont) const {
    if (characterClass != CharacterClass::None) {
        const int ofClass = classFont[static_cast<std::size_t>(characterClass)];
        if (ofClass >= 0) {
            return ofClass;
        }
    }
    return font >= 0 ? font : defaultFont;
}

} // namespace rtf
