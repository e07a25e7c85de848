// Plain-text files against a table of byte sequences.
#include "platform/text/PlainText.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// One row of the table: the raw bytes given to decodePlainText and the UTF-8 text it must return.
struct Bytes {
    // Names the generated test and is what PrintTo shows on failure, so it must be unique and made
    // only of letters, digits and underscores, as googletest requires of parameter names.
    const char* name;
    // Rows with zero bytes build this with an explicit length, since a plain literal would end at
    // the first NUL and cut the UTF-16 input short.
    std::string bytes;
    std::string expected;
};

// Covers marked UTF-8 and UTF-16, unmarked UTF-8, and CP932 otherwise; bytes that cannot be
// decoded become U+FFFD, and CR, CRLF and LF all become LF.
const Bytes kRows[] = {
    {"Empty", "", ""},
    {"Ascii", "abc 123", "abc 123"},
    {"Utf8", "あいう漢字", "あいう漢字"},
    {"Utf8FourByte", "a\U0001F60Ab", "a\U0001F60Ab"},
    {"Utf8BomDropped",
     "\xEF\xBB\xBF"
     "あ",
     "あ"},
    {"OnlyBom", "\xEF\xBB\xBF", ""},
    {"BomDeclaresUtf8DespiteBrokenByte",
     "\xEF\xBB\xBF"
     "a\xFF"
     "b",
     "a\uFFFDb"},
    {"Cp932Hiragana", "\x82\xA0\x82\xA2", "あい"},
    {"Cp932BackslashAndTilde",
     "C:\x5C"
     "dir~ \x83\x5C",
     "C:\\dir~ ソ"},
    {"Cp932TrailBytesThatLookLikeAscii", "\x95\x5C\x83\x7B\x83\x7D", "表ボマ"},
    {"HalfWidthKatakana", "\xB1\xB2\xB3\xA1\xDF", "ｱｲｳ｡ﾟ"},
    {"NecSpecialCharacters", "\x87\x40\x87\x54", "①Ⅰ"},
    {"NecSelectedIbmExtension", "\xED\x40", "纊"},
    {"IbmExtension", "\xFA\x40\xFA\x55", "ⅰ￤"},
    {"OverlongUtf8IsNotUtf8", "\xC0\xAF", "ﾀｯ"},
    {"InvalidByteBetweenCharacters", "\x82\xA0\x80\x82\xA2", "あ\uFFFDい"},
    {"UnassignedSingleByte", "\xB1\xA0\xFD", "ｱ\uFFFD\uFFFD"},
    {"LeadByteCutOffAtEnd", "\xB1\x82", "ｱ\uFFFD"},
    {"LeadByteWithInvalidTrail",
     "\x82\x20"
     "a",
     "\uFFFD a"},
    {"CrLfCrLf", "a\r\nb\rc\nd", "a\nb\nc\nd"},
    {"BreaksInARow", "\r\r\n\n\r", "\n\n\n\n"},
    {"Cp932WithBreaks", "\x82\xA0\r\n\x82\xA2\r", "あ\nい\n"},
    {"Utf16LittleEndian", std::string("\xFF\xFE\x42\x30\x22\x6F\x0D\x00\x0A\x00z\x00", 12),
     "あ漢\nz"},
    {"Utf16BigEndianSurrogatePair", std::string("\xFE\xFF\xD8\x3D\xDE\x0A\x00\x0D", 8),
     "\U0001F60A\n"},
    {"Utf16LoneSurrogatesAndOddByte",
     std::string("\xFF\xFE\x00\xDC\x00\xD8"
                 "a\x00\x7F",
                 9),
     "\uFFFD\uFFFDa\uFFFD"},
    {"Utf8WithBreaks",
     "\xEF\xBB\xBF"
     "あ\r\nい\r",
     "あ\nい\n"},
};

// Names the row when a case fails, instead of dumping its bytes.
void PrintTo(const Bytes& row, std::ostream* out) {
    *out << row.name;
}

// The fixture is empty; each case reads its row through GetParam.
class PlainText : public testing::TestWithParam<Bytes> {};

TEST_P(PlainText, DecodesTo) {
    EXPECT_EQ(platform::decodePlainText(GetParam().bytes), GetParam().expected);
}

// The lambda turns each row's name into the case's suffix, so a failure reads as
// Table/PlainText.DecodesTo/<name>.
INSTANTIATE_TEST_SUITE_P(Table, PlainText, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Bytes>& row) { return row.param.name; });

} // namespace
