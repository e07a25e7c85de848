// The code-page decoder against tables of byte sequences.
#include "platform/CodePageDecoder.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct CodePageBytes {
    const char* name;
    int codePage;
    std::string bytes;
    std::string expected;
};

// Each row is one call of the decoder, as one run of rich text would be.
const CodePageBytes kCodePageRows[] = {
    {"Cp1252Ellipsis", 1252,
     "Gr\xFC"
     "ezi\x85",
     "Grüezi…"},
    // glibc holds back Hebrew and Vietnamese letters that a combining mark
    // could still join; the end of the run must not lose them.
    {"Cp1255LoneLetter", 1255, "\xE0", "א"},
    {"Cp1255WordEndsTheRun", 1255, "\xF9\xEC\xE5\xED", "שלום"},
    {"Cp1255PointJoinsItsLetter", 1255, "\xE1\xC8", "בָ"},
    {"Cp1255LetterBeforeBadByte", 1255, "\xE0\xFF\xE1", "א\uFFFDב"},
    {"Cp1258LastLetter", 1258, "Vi\xEA", "Viê"},
    {"Cp1258CombiningAccentComposes", 1258, "A\xEC", "Á"},
    {"Cp1258LoneAscii", 1258, "a", "a"},
};

void PrintTo(const CodePageBytes& row, std::ostream* out) {
    *out << row.name;
}

class CodePageText : public testing::TestWithParam<CodePageBytes> {};

TEST_P(CodePageText, DecodesTo) {
    platform::CodePageDecoder decoder(GetParam().codePage);
    std::string out = "kept:";
    decoder.decode(GetParam().bytes, out);
    EXPECT_EQ(out, "kept:" + GetParam().expected);
    // The decoder starts each call afresh: nothing carries over into the next.
    out.clear();
    decoder.decode("x", out);
    EXPECT_EQ(out, "x");
}

INSTANTIATE_TEST_SUITE_P(Table, CodePageText, testing::ValuesIn(kCodePageRows),
                         [](const testing::TestParamInfo<CodePageBytes>& row) {
                             return row.param.name;
                         });

TEST(CodePageDecoder, GrowsAndKnowsItsLimits) {
    // Half-width katakana triple in size; the output must grow past the first guess.
    const std::string kana(10'000, '\xB1');
    std::string out = "prefix:";
    platform::CodePageDecoder decoder(932);
    decoder.decode(kana, out);
    EXPECT_EQ(out.size(), 7 + 3 * kana.size());
    EXPECT_EQ(out.substr(7, 3), "ｱ");

    EXPECT_THROW(platform::CodePageDecoder(4242), platform::TextDecodingError);
}

// glibc's CP949 converter steps over an invalid pair by itself, even when it
// ends the input; each bad sequence must still give one U+FFFD and cost no
// good character, and the decoder must never read past the end.
TEST(CodePageDecoder, InvalidSequencesCostNoGoodCharacter) {
    const struct {
        int codePage;
        std::string bytes;
        std::string expected;
    } rows[] = {
        {949,
         "A\xA2\xE8"
         "BC",
         "A\uFFFDBC"},
        {949, "\xA2\xE8", "\uFFFD"},
        {949, "\xA2\xE8\xA2\xE8", "\uFFFD\uFFFD"},
        {932,
         "\x82\x20"
         "a\x82",
         "\uFFFD a\uFFFD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.codePage);
        platform::CodePageDecoder decoder(row.codePage);
        std::string out;
        decoder.decode(row.bytes, out);
        EXPECT_EQ(out, row.expected);
    }
}

} // namespace
