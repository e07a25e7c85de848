/*
 * Maps each control word the reader acts on to an Action and, where that action needs one, a
 * value: a number for the Ansi words, a colour component or character class cast to char32_t, or
 * the code point a Character word inserts. Many names fold into one action, so every underline
 * style becomes Underline, \cb, \highlight and \chcbpat all set the background, \row ends a
 * paragraph and \cell inserts a tab. findControlWord is the only way in: it indexes the constant
 * table by name once and returns a pointer to the matching entry, or nullptr for a word the table
 * does not list.
 */
#include "rtf/ControlWords.h"

#include "rtf/ColourTable.h"

#include <array>
#include <unordered_map>

namespace rtf {
namespace {

// One table for every control word the reader acts on.
constexpr std::array kWords{
    // Destinations shown nowhere in the editor. Those marked \* are skipped
    // anyway, unless the table gives them another action; these are the
    // ones writers emit without the mark.
    ControlWord{"annotation", Action::SkipDestination},
    ControlWord{"atnauthor", Action::SkipDestination},
    ControlWord{"atnid", Action::SkipDestination},
    ControlWord{"author", Action::SkipDestination},
    ControlWord{"bkmkend", Action::SkipDestination},
    ControlWord{"bkmkstart", Action::SkipDestination},
    ControlWord{"buptim", Action::SkipDestination},
    ControlWord{"colorschememapping", Action::SkipDestination},
    ControlWord{"comment", Action::SkipDestination},
    ControlWord{"creatim", Action::SkipDestination},
    ControlWord{"datastore", Action::SkipDestination},
    ControlWord{"do", Action::SkipDestination},
    ControlWord{"doccomm", Action::SkipDestination},
    ControlWord{"docvar", Action::SkipDestination},
    ControlWord{"falt", Action::SkipDestination},
    ControlWord{"filetbl", Action::SkipDestination},
    ControlWord{"fldinst", Action::SkipDestination},
    ControlWord{"fname", Action::SkipDestination},
    ControlWord{"footer", Action::SkipDestination},
    ControlWord{"footerf", Action::SkipDestination},
    ControlWord{"footerl", Action::SkipDestination},
    ControlWord{"footerr", Action::SkipDestination},
    ControlWord{"footnote", Action::SkipDestination},
    ControlWord{"ftncn", Action::SkipDestination},
    ControlWord{"ftnsep", Action::SkipDestination},
    ControlWord{"ftnsepc", Action::SkipDestination},
    ControlWord{"generator", Action::SkipDestination},
    ControlWord{"header", Action::SkipDestination},
    ControlWord{"headerf", Action::SkipDestination},
    ControlWord{"headerl", Action::SkipDestination},
    ControlWord{"headerr", Action::SkipDestination},
    ControlWord{"info", Action::SkipDestination},
    ControlWord{"keywords", Action::SkipDestination},
    ControlWord{"latentstyles", Action::SkipDestination},
    ControlWord{"listoverridetable", Action::SkipDestination},
    ControlWord{"listtable", Action::SkipDestination},
    ControlWord{"nonesttables", Action::SkipDestination}, // nested tables flattened for old readers
    ControlWord{"nonshppict", Action::SkipDestination},
    ControlWord{"object", Action::SkipDestination},
    ControlWord{"objdata", Action::SkipDestination},
    ControlWord{"operator", Action::SkipDestination},
    ControlWord{"panose", Action::SkipDestination},
    ControlWord{"pgdsctbl", Action::SkipDestination},
    ControlWord{"pict", Action::SkipDestination},
    ControlWord{"pn", Action::SkipDestination},
    ControlWord{"printim", Action::SkipDestination},
    ControlWord{"private", Action::SkipDestination},
    ControlWord{"revtbl", Action::SkipDestination},
    ControlWord{"revtim", Action::SkipDestination},
    ControlWord{"rsidtbl", Action::SkipDestination},
    ControlWord{"rxe", Action::SkipDestination},
    ControlWord{"shppict", Action::SkipDestination},
    ControlWord{"shprslt", Action::SkipDestination}, // a shape drawn for old readers
    ControlWord{"sn", Action::SkipDestination},
    ControlWord{"sp", Action::SkipDestination}, // a shape property: its name and value are no text
    ControlWord{"sv", Action::SkipDestination},
    ControlWord{"stylesheet", Action::SkipDestination},
    ControlWord{"subject", Action::SkipDestination},
    ControlWord{"tc", Action::SkipDestination},
    ControlWord{"template", Action::SkipDestination},
    ControlWord{"themedata", Action::SkipDestination},
    ControlWord{"title", Action::SkipDestination},
    ControlWord{"txe", Action::SkipDestination},
    ControlWord{"ud", Action::SkipDestination},
    ControlWord{"userprops", Action::SkipDestination},
    ControlWord{"xe", Action::SkipDestination},
    ControlWord{"xmlnstbl", Action::SkipDestination},
    // Shapes: of all their parts, the reader shows only the text of text boxes.
    ControlWord{"shp", Action::Shape},
    ControlWord{"shpgrp", Action::Shape},
    ControlWord{"shpinst", Action::Shape},
    ControlWord{"shptxt", Action::ShapeText},
    // Tables of the header.
    ControlWord{"fonttbl", Action::FontTable},
    ControlWord{"colortbl", Action::ColourTable},
    ControlWord{"ansi", Action::Ansi, 1252},
    ControlWord{"mac", Action::Ansi, 10000},
    ControlWord{"pc", Action::Ansi, 437},
    ControlWord{"pca", Action::Ansi, 850},
    ControlWord{"ansicpg", Action::AnsiCodePage},
    ControlWord{"deff", Action::DefaultFont},
    ControlWord{"fcharset", Action::FontCharset},
    ControlWord{"cpg", Action::FontCodePage},
    ControlWord{"red", Action::ColourComponent, static_cast<char32_t>(ColourComponent::Red)},
    ControlWord{"green", Action::ColourComponent, static_cast<char32_t>(ColourComponent::Green)},
    ControlWord{"blue", Action::ColourComponent, static_cast<char32_t>(ColourComponent::Blue)},
    // Character formatting.
    ControlWord{"plain", Action::Plain},
    ControlWord{"f", Action::Font},
    ControlWord{"af", Action::AssociatedFont},
    ControlWord{"loch", Action::CharacterClass, static_cast<char32_t>(CharacterClass::Low)},
    ControlWord{"hich", Action::CharacterClass, static_cast<char32_t>(CharacterClass::High)},
    ControlWord{"dbch", Action::CharacterClass, static_cast<char32_t>(CharacterClass::Double)},
    ControlWord{"fs", Action::FontSize},
    ControlWord{"b", Action::Bold},
    ControlWord{"i", Action::Italic},
    ControlWord{"ul", Action::Underline},
    ControlWord{"uld", Action::Underline},
    ControlWord{"uldash", Action::Underline},
    ControlWord{"uldashd", Action::Underline},
    ControlWord{"uldashdd", Action::Underline},
    ControlWord{"uldb", Action::Underline},
    ControlWord{"ulhwave", Action::Underline},
    ControlWord{"ulldash", Action::Underline},
    ControlWord{"ulth", Action::Underline},
    ControlWord{"ulthd", Action::Underline},
    ControlWord{"ulthdash", Action::Underline},
    ControlWord{"ulthdashd", Action::Underline},
    ControlWord{"ulthdashdd", Action::Underline},
    ControlWord{"ulthldash", Action::Underline},
    ControlWord{"ululdbwave", Action::Underline},
    ControlWord{"ulw", Action::Underline},
    ControlWord{"ulwave", Action::Underline},
    ControlWord{"ulnone", Action::UnderlineNone},
    ControlWord{"strike", Action::StrikeOut},
    ControlWord{"striked", Action::StrikeOut},
    ControlWord{"v", Action::Hidden},
    ControlWord{"cf", Action::Foreground},
    ControlWord{"cb", Action::Background},
    ControlWord{"highlight", Action::Background},
    ControlWord{"chcbpat", Action::Background},
    ControlWord{"super", Action::Superscript},
    ControlWord{"sub", Action::Subscript},
    ControlWord{"nosupersub", Action::NoSuperSub},
    // Paragraph formatting.
    ControlWord{"pard", Action::ParagraphDefaults},
    ControlWord{"ql", Action::AlignLeft},
    ControlWord{"qr", Action::AlignRight},
    ControlWord{"qc", Action::AlignCentre},
    ControlWord{"qj", Action::AlignJustify},
    ControlWord{"qd", Action::AlignJustify},
    ControlWord{"li", Action::LeftIndent},
    ControlWord{"ri", Action::RightIndent},
    ControlWord{"fi", Action::FirstLineIndent},
    ControlWord{"sb", Action::SpaceBefore},
    ControlWord{"sa", Action::SpaceAfter},
    // Breaks; a table row ends a paragraph and its cells are tab-separated.
    ControlWord{"par", Action::ParagraphBreak},
    ControlWord{"sect", Action::ParagraphBreak},
    ControlWord{"page", Action::ParagraphBreak},
    ControlWord{"column", Action::ParagraphBreak},
    ControlWord{"row", Action::ParagraphBreak},
    ControlWord{"nestrow", Action::ParagraphBreak},
    ControlWord{"line", Action::Character, 0x2028},
    ControlWord{"tab", Action::Character, '\t'},
    ControlWord{"cell", Action::Character, '\t'},
    ControlWord{"nestcell", Action::Character, '\t'},
    // Special characters.
    ControlWord{"emdash", Action::Character, 0x2014},
    ControlWord{"endash", Action::Character, 0x2013},
    ControlWord{"emspace", Action::Character, 0x2003},
    ControlWord{"enspace", Action::Character, 0x2002},
    ControlWord{"qmspace", Action::Character, 0x2005},
    ControlWord{"bullet", Action::Character, 0x2022},
    ControlWord{"lquote", Action::Character, 0x2018},
    ControlWord{"rquote", Action::Character, 0x2019},
    ControlWord{"ldblquote", Action::Character, 0x201C},
    ControlWord{"rdblquote", Action::Character, 0x201D},
    ControlWord{"zwbo", Action::Character, 0x200B},
    ControlWord{"zwj", Action::Character, 0x200D},
    ControlWord{"zwnj", Action::Character, 0x200C},
    ControlWord{"ltrmark", Action::Character, 0x200E},
    ControlWord{"rtlmark", Action::Character, 0x200F},
    // Unicode.
    ControlWord{"u", Action::Unicode},
    ControlWord{"uc", Action::UnicodeSkip},
};

} // namespace

// Table keys carry no backslash and no numeric parameter, so the caller must pass the bare word,
// and matching is exact and case-sensitive: "par" finds the paragraph break, while "\par", "Par"
// or "par1" give nullptr. The returned pointer refers into the static table and stays valid for
// the rest of the run.
const ControlWord* findControlWord(std::string_view name) {
    // Longer than any name in the table; not worth hashing a hostile one.
    constexpr std::size_t kMaxNameLength = 32;
    // The longest listed name, "colorschememapping", has 18 letters, so this limit rejects only
    // words no entry could match; a 40-letter word returns nullptr here without being hashed,
    // which bounds the cost of an arbitrarily long word in the input.
    if (name.size() > kMaxNameLength) {
        return nullptr;
    }
    // A function-local static is built on the first call, and the language guarantees that happens
    // once even when several threads call at the same moment; later calls only read it. Its keys
    // are views of the names stored in kWords and its values point into kWords, which has static
    // storage, so neither can dangle.
    static const std::unordered_map<std::string_view, const ControlWord*> index = [] {
        // Filled inside an immediately invoked lambda so that the static itself can be const: once
        // built, nothing can add to it or change it.
        std::unordered_map<std::string_view, const ControlWord*> map;
        // Walks the table in declaration order; should a name ever be listed twice, emplace leaves
        // the first entry in place and the later one is never found.
        for (const ControlWord& entry : kWords) {
            map.emplace(entry.name, &entry);
        }
        return map;
    }();
    // Only this lookup hashes the caller's name, and the map keeps no reference to it, so the view
    // passed in need only live for the duration of this call.
    const auto it = index.find(name);
    // nullptr is the only sign of an unknown word; the table supplies no default action for it.
    return it == index.end() ? nullptr : it->second;
}

} // namespace rtf
