// The RTF reader against a table of snippets. Each row gives the document in
// a compact notation built by DescribingSink:
//   text                 a run in the default format
//   [b,i,u,s,fs=20,f=Name,fg=rrggbb,bg=rrggbb,sup,sub|text]
//                        a run with those attributes (only non-default ones)
//   ¶                    a paragraph end; ¶{c,li=720,...} with its format
//   ${...}               the last paragraph's format, when not the default
#include "rtf/RtfReader.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Writes the three colour components as six lowercase hex digits, so pure red comes out as
// "ff0000". The six digits and the terminator take seven of the eight bytes, and snprintf never
// writes past sizeof buffer.
std::string hex(const rtf::Colour& c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", c.red, c.green, c.blue);
    return buffer;
}

// Lists only the attributes that differ from the default, in the fixed order b, i, u, s, fs, f,
// fg, bg, sup, sub, joined by commas. Bold at forty half points gives "b,fs=40". A default format
// gives the empty string, which closeRun takes as the sign to write the text bare.
std::string describe(const rtf::CharacterFormat& f) {
    std::vector<std::string> parts;
    if (f.bold) {
        parts.emplace_back("b");
    }
    if (f.italic) {
        parts.emplace_back("i");
    }
    if (f.underline) {
        parts.emplace_back("u");
    }
    if (f.strikeOut) {
        parts.emplace_back("s");
    }
    // Twenty-four half points is the size treated as the default, so "fs=20" appears only for
    // other sizes. The FontSizeAndDefault row expects both a bare \fs and \fs0 to come back to
    // this default.
    if (f.halfPoints != 24) {
        parts.push_back("fs=" + std::to_string(f.halfPoints));
    }
    if (!f.fontName.empty()) {
        parts.push_back("f=" + f.fontName);
    }
    // Colours are optional, so only a colour that is actually set is shown. In the Colours row,
    // \cf0 and the out-of-range \cf9 both come through with no colour.
    if (f.foreground) {
        parts.push_back("fg=" + hex(*f.foreground));
    }
    if (f.background) {
        parts.push_back("bg=" + hex(*f.background));
    }
    // Vertical position is a single value, so at most one of sup and sub can appear.
    if (f.vertical == rtf::VerticalPosition::Superscript) {
        parts.emplace_back("sup");
    }
    if (f.vertical == rtf::VerticalPosition::Subscript) {
        parts.emplace_back("sub");
    }
    std::string out;
    // The comma goes only between parts: while out is still empty, the first part is added without
    // one.
    for (const std::string& p : parts) {
        out += (out.empty() ? "" : ",") + p;
    }
    return out;
}

// Paragraph formats are wrapped in braces and become the empty string when the format is the
// default. Left alignment adds nothing, so a centred paragraph with li=720 gives "{c,li=720}". The
// empty string lets paragraphEnd write a bare ¶ and documentEnd omit the $ marker altogether.
std::string describe(const rtf::ParagraphFormat& f) {
    std::vector<std::string> parts;
    switch (f.alignment) {
    case rtf::Alignment::Left:
        break;
    case rtf::Alignment::Right:
        parts.emplace_back("r");
        break;
    case rtf::Alignment::Centre:
        parts.emplace_back("c");
        break;
    case rtf::Alignment::Justify:
        parts.emplace_back("j");
        break;
    }
    // All five measures are in twips, and zero ones are left out. Negative values keep their sign,
    // so a hanging first line prints "fi=-360".
    const std::pair<const char*, int> measures[] = {
        {"li", f.leftIndentTwips},  {"ri", f.rightIndentTwips}, {"fi", f.firstLineIndentTwips},
        {"sb", f.spaceBeforeTwips}, {"sa", f.spaceAfterTwips},
    };
    for (const auto& [name, value] : measures) {
        if (value != 0) {
            parts.push_back(std::string(name) + "=" + std::to_string(value));
        }
    }
    if (parts.empty()) {
        return {};
    }
    std::string out = "{";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i == 0 ? "" : ",") + parts[i];
    }
    return out + "}";
}

// Merges neighbouring runs of one format, so the notation does not depend on
// where the reader happens to cut its runs, and checks the sink contract.
class DescribingSink : public rtf::Sink {
public:
    // Checks the sink contract on every call: no text after documentEnd, no raw CR or LF inside a
    // run, and no empty run. Text in the same format as the open run is appended to it, so two
    // bold calls "a" and "b" give one "[b|ab]". Any other format closes the open run and starts a
    // new one.
    void text(std::string_view utf8, const rtf::CharacterFormat& format) override {
        EXPECT_FALSE(ended_) << "text after the end";
        EXPECT_EQ(utf8.find_first_of("\r\n"), std::string_view::npos) << "raw line break in text";
        EXPECT_FALSE(utf8.empty()) << "empty run";
        // Merging relies on CharacterFormat's operator== comparing every field that describe
        // shows. Otherwise, runs that look identical in the notation would stay split.
        if (haveRun_ && format == runFormat_) {
            run_ += utf8;
            return;
        }
        closeRun();
        haveRun_ = true;
        runFormat_ = format;
        run_ = utf8;
    }
    // The pending run has to be closed before the ¶ is appended, or its text would be written
    // after the paragraph mark instead of before it.
    void paragraphEnd(const rtf::ParagraphFormat& format) override {
        EXPECT_FALSE(ended_) << "paragraph after the end";
        closeRun();
        out_ += "¶" + describe(format);
    }
    // The reader passes the last paragraph's format here rather than through paragraphEnd. It is
    // written after "$" only when it is not the default, so "{\rtf1 a}" reads as just "a". Setting
    // ended_ makes any later call fail its check.
    void documentEnd(const rtf::ParagraphFormat& format) override {
        EXPECT_FALSE(ended_) << "documentEnd twice";
        closeRun();
        const std::string d = describe(format);
        if (!d.empty()) {
            out_ += "$" + d;
        }
        ended_ = true;
    }
    // Fails the test if documentEnd was never called. It still returns the notation built so far,
    // so the comparison shows what did arrive.
    std::string result() const {
        EXPECT_TRUE(ended_) << "documentEnd never came";
        return out_;
    }

private:
    // Does nothing when no run is open. Otherwise it writes the run bare in the default format, or
    // as "[attributes|text]", and leaves no run open.
    void closeRun() {
        if (!haveRun_) {
            return;
        }
        const std::string d = describe(runFormat_);
        out_ += d.empty() ? run_ : "[" + d + "|" + run_ + "]";
        haveRun_ = false;
    }

    // The notation accumulated so far. Closed runs and paragraph marks are appended to it in the
    // order they occur.
    std::string out_;
    // Text of the open run. It is meaningful only while haveRun_ is true.
    std::string run_;
    // Format of the open run, compared against each incoming run to decide whether to merge.
    rtf::CharacterFormat runFormat_;
    // Kept apart from run_ because an open run is never empty, so run_ being empty cannot mark "no
    // run".
    bool haveRun_ = false;
    // Set once by documentEnd. Every later sink call checks it.
    bool ended_ = false;
};

// Runs the reader into a fresh sink and expects it to succeed. EXPECT_TRUE does not stop the test,
// so even a failed read still returns its notation for comparison.
std::string read(std::string_view rtfText) {
    DescribingSink sink;
    EXPECT_TRUE(rtf::readRtf(rtfText, sink));
    return sink.result();
}

// One table row. The name becomes the generated test name, so each name must be unique and contain
// only letters, digits and underscores, as GoogleTest requires of parameter names.
struct Snippet {
    const char* name;
    std::string rtf;
    std::string expected;
};

// Each row is compared in full against the merged notation. For example, "{\rtf1 a{\b b}c}" gives
// the runs a, bold b and c; only the bold one is bracketed, so the expected value is "a[b|b]c".
const Snippet kSnippets[] = {
    {"PlainText", R"({\rtf1 Hello, world})", "Hello, world"},
    {"EmptyDocument", R"({\rtf1})", ""},
    {"BoldGroupEndsWithGroup", R"({\rtf1 a{\b b}c})", "a[b|b]c"},
    {"ZeroParameterTurnsOff", R"({\rtf1 \b a\b0 b})", "[b|a]b"},
    {"ItalicUnderlineStrike", R"({\rtf1 \i a\i0\ul b\ulnone\strike c\strike0 d})",
     "[i|a][u|b][s|c]d"},
    {"UnderlineVariants", R"({\rtf1 \uldb a\ul0 b\ulwave c})", "[u|a]b[u|c]"},
    {"UnderlineColourIsNoUnderline", R"({\rtf1 \ulc2 a})", "a"},
    {"FontSizeAndDefault", R"({\rtf1 \fs20 a\fs b\fs0 c})", "[fs=20|a]bc"},
    {"HugeFontSizeIsCapped", R"({\rtf1 \fs999999 a})", "[fs=3276|a]"},
    {"Colours",
     R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf1 a\cf2\highlight1 b\highlight0\cf0 c\cf9 d})",
     "[fg=ff0000|a][fg=0000ff,bg=ff0000|b]cd"},
    {"ColourTableWithoutAutoEntry", R"({\rtf1{\colortbl\red0\green128\blue0;}\cf0 a})",
     "[fg=008000|a]"},
    {"PlainResetsCharacterFormat", R"({\rtf1 \b\i\fs40 a\plain b})", "[b,i,fs=40|a]b"},
    {"SuperAndSubscript", R"({\rtf1 a\super 2\nosupersub b\sub 3})", "a[sup|2]b[sub|3]"},
    {"HiddenTextIsDropped", R"({\rtf1 a{\v hidden}b})", "ab"},
    {"Paragraphs", R"({\rtf1 a\par b})", "a¶b"},
    {"FinalParClosesLastParagraph", R"({\rtf1 a\par})", "a"},
    {"EmptyLastParagraph", R"({\rtf1 a\par\par})", "a¶"},
    {"AlignmentPerParagraph", R"({\rtf1\qc a\par\pard\qr b\par\pard c})", "a¶{c}b¶{r}c"},
    {"IndentsAndSpacing", R"({\rtf1\qj\li720\ri360\fi-360\sb120\sa240 a})",
     "a${j,li=720,ri=360,fi=-360,sb=120,sa=240}"},
    {"ParagraphFormatEndsWithGroup", R"({\rtf1{\qc a\par}b})", "a¶{c}b"},
    {"LineBreakAndTab", R"({\rtf1 a\line b\tab c})", "a\u2028b\tc"},
    {"TableCellsAndRows", R"({\rtf1 a\cell b\cell\row c})", "a\tb\t¶c"},
    // A table nested in a cell, with the flat copy Word adds for readers
    // that know no nested tables.
    {"NestedTableShownOnce",
     R"({\rtf1\ansi\trowd\cellx4000\pard\intbl\itap1 Outer\cell)"
     "\r\n"
     R"(\pard\intbl\itap2 In 1\nestcell In 2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000)"
     R"(\nestrow}{\nonesttables In 1\tab In 2\par }\pard\intbl\itap1 after\cell)"
     R"(\trowd\cellx4000\row\pard\itap0 End\par})",
     "Outer\tIn 1\tIn 2\tafter\t¶End"},
    {"LiteralTabKeptLineEndsIgnored", "{\\rtf1 a\tb\r\nc\rd\ne}", "a\tbcde"},
    {"BackslashNewlineIsPar", "{\\rtf1 a\\\nb\\\rc}", "a¶b¶c"},
    {"SpecialCharacters",
     R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~\-\_})",
     "—–•‘’“”\u00A0\u00AD\u2011"},
    {"EscapedSymbols", R"({\rtf1 \\\{\}})", "\\{}"},
    {"HexInAnsiCodePage", R"({\rtf1\ansi \'e9\'80\'E9})", "é€é"},
    {"UndefinedAnsiByte", R"({\rtf1\ansi a\'81b})", "a\uFFFDb"},
    {"HexInCodePage932", R"({\rtf1\ansi\ansicpg932 \'82\'a0\'82\'a2})", "あい"},
    {"TrailByteAsEscapedBackslash", R"({\rtf1\ansi\ansicpg932 \'83\\\'95\\})", "ソ表"},
    {"TrailByteAsEscapedBraces", R"({\rtf1\ansi\ansicpg932 \'83\{\'83\}})", "ボマ"},
    {"TrailByteAsPlainCharacter", R"({\rtf1\ansi\ansicpg932 \'83A\'83\'41})", "アア"},
    {"RawLeadByteWithEscapedTrail", "{\\rtf1\\ansicpg932 \x83\\\\}", "ソ"},
    {"HebrewRunKeepsItsLastLetter", R"({\rtf1\ansi\ansicpg1255 \'f9\'ec\'e5\'ed {\b \'e0}})",
     "שלום [b|א]"},
    {"VietnameseFontKeepsItsLastLetter",
     R"({\rtf1{\fonttbl{\f0\fcharset163 Times New Roman;}}\f0 Vi\'ea\par A\'ec})",
     "[f=Times New Roman|Viê]¶[f=Times New Roman|Á]"},
    {"LoneLeadByteBeforeFormatChange", R"({\rtf1\ansicpg932 \'82{\b x}})", "\uFFFD[b|x]"},
    {"FontTableWithCharsets",
     R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 \'82\'6f\'83\'53\'83\'56\'83\'62\'83\'4e;})"
     R"({\f1\fswiss\fcharset0 Arial;}}\f0 \'82\'a0\f1\'e9})",
     "[f=ＭＳ Ｐゴシック|あ][f=Arial|é]"},
    // Japanese Word documents: a Latin font keeps its own character set.
    {"LatinFontInJapaneseDocument",
     R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;})"
     R"({\f1\froman\fcharset0 Century;}}\f0 \'82\'a0\f1 Gr\'fcezi\'85})",
     "[f=ＭＳ 明朝|あ][f=Century|Grüezi…]"},
    {"LatinFontUnderHichLochDbch",
     R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\froman\fcharset0 Century;})"
     R"({\f13\fnil\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;}}\pard\plain \loch\af0\hich\af0\dbch\af13 )"
     R"(\'93\'fa\'96\'7b{\hich\af0\dbch\af13\loch\f0 Gr\hich\af0 \'fc\loch\f0 ezi}\'82\'cc{\dbch\f13 \'95\'5c}})",
     "[f=ＭＳ 明朝|日本][f=Century|Grüezi][f=ＭＳ 明朝|の表]"},
    {"DefaultAndUnknownCharsetsUseDocumentCodePage",
     R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset1 A;}{\f1\fcharset99 B;}{\f2 C;}})"
     R"(\f0\'82\'a0\f1\'82\'a2\f2\'82\'a4})",
     "[f=A|あ][f=B|い][f=C|う]"},
    {"SymbolFontBytesStaySingle",
     R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset2 Symbol;}{\f1\fcharset128 G;}}\f0\'b7\'81x\f1\'82\'a0})",
     "[f=Symbol|·\uFFFDx][f=G|あ]"},
    {"AssociatedFontWithoutClassIsIgnored",
     R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset128 G;}{\f1\fcharset0 L;}}\f0\rtlch\af1\ltrch \'82\'a0})",
     "[f=G|あ]"},
    {"TablesInSkippedGroupsRedefineNothing",
     R"({\rtf1\ansicpg932{\fonttbl{\f0\fcharset128 G;}}{\colortbl;\red255\green0\blue0;})"
     R"({\*\generator x{\fonttbl{\f0\fcharset0 X;}}{\colortbl;\red0\green0\blue255;}}\f0\cf1 \'82\'a0})",
     "[f=G,fg=ff0000|あ]"},
    {"FontTableWithoutGroups", R"({\rtf1{\fonttbl\f0\froman Times;\f1\fswiss Helvetica;}\f1 a})",
     "[f=Helvetica|a]"},
    {"FontEntryWithoutSemicolon", R"({\rtf1{\fonttbl{\f0 Courier}}\f0 a})", "[f=Courier|a]"},
    {"FontEntryCodePage", R"({\rtf1{\fonttbl{\f0\cpg932 Mincho;}}\f0 \'82\'a0})", "[f=Mincho|あ]"},
    {"FontEntryIgnorableParts",
     R"({\rtf1{\fonttbl{\f0\fnil{\*\panose 02020609040205080304}Gothic{\*\falt Other};}}\f0 a})",
     "[f=Gothic|a]"},
    {"DefaultFontAndPlain", R"({\rtf1\deff1{\fonttbl{\f0 A;}{\f1 B;}}x\f0 y\plain z})",
     "[f=B|x][f=A|y][f=B|z]"},
    {"UnicodeWithFallback", R"({\rtf1 \u12354?b})", "あb"},
    {"UnicodeSkipsTwoHexBytes", R"({\rtf1\uc2\u12354\'82\'a0b})", "あb"},
    {"UnicodeWithoutFallback", R"({\rtf1\uc0\u12354 b})", "あb"},
    {"UnicodeNegative", R"({\rtf1 \u-424?})", "\uFE58"},
    {"UnicodeSurrogatePair", R"({\rtf1 \u-10179?\u-8694?})", "\U0001F60A"},
    {"UnicodeLoneSurrogates", R"({\rtf1 \u-10179?x\u-8694?y})", "\uFFFDx\uFFFDy"},
    {"UnicodeSkipIsScoped", R"({\rtf1 {\uc2 \u12354 ab}\u12354 cd})", "ああd"},
    {"UnicodeSkipStopsAtBrace", R"({\rtf1\uc3 \u12354{b}})", "あb"},
    {"UnicodeSkipCountsControlWords", R"({\rtf1\uc2 \u12354\'3f\par b})", "あb"},
    // Fallback is counted in tokens: \bin with its data is one, a raw tab is
    // one, and a raw control byte, which is no character, is none.
    {"UnicodeSkipCountsBinaryWithItsData", "{\\rtf1\\u12354\\bin2 {}b}", "あb"},
    {"UnicodeSkipCountsRawTab", "{\\rtf1\\u12354\tb}", "あb"},
    {"UnicodeSkipPassesOverRawControlByte", "{\\rtf1\\u12354\x01?b}", "あb"},
    {"UnicodeInFontName", R"({\rtf1{\fonttbl{\f0 \u12354?x;}}\f0 a})", "[f=あx|a]"},
    {"BinaryDataSkipped", "{\\rtf1 a\\bin4 {}\\\\b}", "ab"},
    {"BinaryInsideSkippedDestination", "{\\rtf1 a{\\*\\x\\bin2 }}b}c}", "ac"},
    {"HugeBinaryLengthStopsAtEnd", R"({\rtf1 a\bin999999999 xyz})", "a"},
    {"NegativeBinaryLengthSkipsNothing", R"({\rtf1 a\bin-5 b})", "ab"},
    {"NestedIgnorableDestination", R"({\rtf1 a{\*\x b{\y c}d}e})", "ae"},
    // The character style mark mid-group, as StarWriter writes it.
    {"DestinationMarkOnlyAtGroupStart",
     R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}}{\stylesheet{\s0 Standard;})"
     R"({\*\cs7\cf0 Emphasis;}}\pard\plain \s0{\i0\b0\*\cs7 The quick brown fox}{\*\cs8 gone}{)"
     "\r\n"
     R"(\*\cs9 gone too} jumps\par})",
     "[f=Times New Roman|The quick brown fox jumps]"},
    {"KnownDestinationsSkipped",
     R"({\rtf1 a{\info{\title t}{\author x}}{\pict\pngblip 0123}{\object{\objdata 01}}{\stylesheet{\s0 Normal;}}b})",
     "ab"},
    // A text box as Word writes it: properties, the text, and a drawing of
    // the same box for old readers.
    {"TextBoxShownAsParagraphs",
     R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}}\pard\plain Before )"
     R"({\shp{\*\shpinst\shpleft0\shptop0\shpright2000\shpbottom1000\shpwr3\shplid1026)"
     R"({\sp{\sn shapeType}{\sv 202}}{\sp{\sn fFlipH}{\sv 0}})"
     R"({\shptxt \pard\plain\qc Box text\par Second line\par}})"
     R"({\shprslt{\*\do\dobxcolumn\dptxbx{\dptxbxtext\pard\plain Box text\par Second line\par}}}})"
     R"( after\par})",
     "[f=Times New Roman|Before ]¶[f=Times New Roman|Box text]¶{c}[f=Times New Roman|Second "
     "line]¶{c}[f=Times New Roman| after]"},
    {"TextBoxWithoutFinalParEndsItsParagraph", R"({\rtf1 a{\shp{\*\shpinst{\shptxt b{\i c}}}}d})",
     "a¶b[i|c]¶d"},
    {"ShapesOutsideTheBodyStaySkipped",
     R"({\rtf1 a{\header{\shp{\*\shpinst{\shptxt h}}}}{\*\shppict{\pict 00}})"
     R"({\shp{\*\shpinst{\sp{\sn pib}{\sv {\pict\pngblip 0123}}}}}{\footnote{\shp{\*\shpinst{\shptxt f}}}}b})",
     "ab"},
    {"ShapeInFontTableSkipped",
     R"({\rtf1{\fonttbl{\f0 A;}{\*\shpinst{\shptxt x;}}{\f1 B;}}\f0 a\f1 b})", "[f=A|a][f=B|b]"},
    {"MarkedDestinationBeforeNonWordSkipped", R"({\rtf1 a{\*{\shptxt x}y}{\*\'41z}b})", "ab"},
    {"FieldShowsItsResult", R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
    {"UnknownWordsIgnored", R"({\rtf1 \foo a\bar12 b\abcdefghijklmnopqrstuvwxyzabcdefgh c})",
     "abc"},
    {"MissingClosingBraces", R"({\rtf1 a{\b b)", "a[b|b]"},
    {"TextAfterOutermostGroupIgnored", R"({\rtf1 a}}b)", "a"},
    {"StrayBraceEndsDocument", R"({\rtf1 {\b a}}c})", "[b|a]"},
    {"ControlBytesAreNoText", "{\\rtf1 a\\'0d\\'09b\x01\\'8}", "a\tb"},
    {"ControlCharactersAsUnicodeAreNoText", R"({\rtf1 a\u13?\u10?\u0?\u9?b})", "a\tb"},
    {"BackslashAtEnd", "{\\rtf1 a\\", "a"},
    {"HexDigitMissing", R"({\rtf1 a\'zz})", "azz"},
};

// Names the row when a case fails, instead of dumping its bytes.
void PrintTo(const Snippet& row, std::ostream* out) {
    *out << row.name;
}

// An empty fixture; GetParam hands each test its copy of a Snippet row.
class RtfSnippet : public testing::TestWithParam<Snippet> {};

// Compares whole strings, so a failure shows the complete expected and actual notation side by
// side.
TEST_P(RtfSnippet, GivesTextAndFormats) {
    EXPECT_EQ(read(GetParam().rtf), GetParam().expected);
}

// The lambda names each generated case after its row. PrintTo does the same for failure messages,
// so a failure names the row instead of dumping bytes.
INSTANTIATE_TEST_SUITE_P(Table, RtfSnippet, testing::ValuesIn(kSnippets),
                         [](const testing::TestParamInfo<Snippet>& row) { return row.param.name; });

// The rows say only the exact, case-sensitive opening "{\rtf" counts as RTF, even with nothing
// after it. Leading whitespace, a UTF-8 byte order mark, upper case, other text and empty input do
// not. readRtf must agree with isRtf on every row.
TEST(RtfReader, RecognisesRtfOnlyByItsOpening) {
    const struct {
        const char* bytes;
        bool rtf;
    } rows[] = {
        {"{\\rtf1 a}", true},
        {"{\\rtf", true},
        {" {\\rtf1 a}", false},
        {"{\\RTF1 a}", false},
        {"\xEF\xBB\xBF{\\rtf1 a}", false},
        {"hello", false},
        {"", false},
    };
    // SCOPED_TRACE labels each failure with its input bytes. A fresh sink per row means one row's
    // calls cannot leak into the next. result() is never called, so a missing documentEnd is not
    // checked here.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        DescribingSink sink;
        EXPECT_EQ(rtf::isRtf(row.bytes), row.rtf);
        EXPECT_EQ(rtf::readRtf(row.bytes, sink), row.rtf);
    }
}

// Wraps inner in depth pairs of braces and follows them with " y" inside the document group. Depth
// 2 with "x" gives "{\rtf1 {{x}} y}", which reads as "x y".
std::string nested(std::size_t depth, const std::string& inner) {
    return "{\\rtf1 " + std::string(depth, '{') + inner + std::string(depth, '}') + " y}";
}

// Hostile nesting must neither overflow the stack nor lose the structure:
// the text around the deep groups and their balance come out intact.
TEST(RtfReader, DeepNestingIsReadWithoutRecursion) {
    // A hundred thousand balanced groups. The second call also puts an ignorable destination at
    // the bottom, and its "z" must be dropped while the "x" after it still comes through.
    EXPECT_EQ(read(nested(100'000, "x")), "x y");
    EXPECT_EQ(read(nested(100'000, "{\\*\\skipped z}x")), "x y");
    // Past the tracked depth the formatting acts on the deepest tracked group
    // and ends with it.
    EXPECT_EQ(read(nested(rtf::kMaxGroupDepth + 2000, "\\b x")), "[b|x] y");
    // Two hundred thousand groups are opened and never closed. As in MissingClosingBraces, the end
    // of the input ends the document, and the text read so far is kept.
    EXPECT_EQ(read("{\\rtf1 " + std::string(200'000, '{') + "x"), "x");
}

} // namespace
