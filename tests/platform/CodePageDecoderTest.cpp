// The code-page decoder against tables of byte sequences.
#include "platform/text/CodePageDecoder.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <iconv.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
    // glibc joins vav and holam into U+FB4B, a form Unicode never composes.
    {"Cp1255PointedLetterStaysApart", 1255, "\xE5\xC9", "\u05D5\u05B9"},
    {"Cp1255PointsApartBesideBadByte", 1255, "\xE1\xCC\xFF\xF9\xD1\xCC",
     "\u05D1\u05BC\uFFFD\u05E9\u05BC\u05C1"},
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

// glibc 2.36's CP949 converter steps over an invalid pair by itself, even
// when it ends the input, and 2.41's stops on its lead byte; either way each
// bad sequence must give one U+FFFD and cost no good character, its trail
// byte must not start a character of its own, and the decoder must never
// read past the end.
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
        // An unassigned pair whose trail byte alone is a half-width katakana.
        {932,
         "\x81\xAD"
         "a",
         "\uFFFDa"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.codePage);
        platform::CodePageDecoder decoder(row.codePage);
        std::string out;
        decoder.decode(row.bytes, out);
        EXPECT_EQ(out, row.expected);
    }
}

// glibc's CP1255 converter on its own, without the decoder's mends; empty
// when it fails.
std::string glibcCp1255(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP1255");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no CP1255 converter";
        return {};
    }
    std::string out(64, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const bool converted =
        iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1) &&
        iconv(cd, nullptr, nullptr, &o, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return converted ? out : std::string();
}

// The code point of a two-byte UTF-8 sequence, 0 for anything else.
char32_t twoByteCodePoint(const std::string& utf8) {
    if (utf8.size() != 2) {
        return 0;
    }
    return ((static_cast<unsigned char>(utf8[0]) & 0x1FU) << 6) |
           (static_cast<unsigned char>(utf8[1]) & 0x3FU);
}

bool holdsHebrewPresentationForm(const std::string& utf8) {
    // U+FB1D..U+FB4F in UTF-8
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const auto second = static_cast<unsigned char>(utf8[i + 1]);
        const auto third = static_cast<unsigned char>(utf8[i + 2]);
        if (lead == 0xEF &&
            ((second == 0xAC && third >= 0x9D) || (second == 0xAD && third <= 0x8F))) {
            return true;
        }
    }
    return false;
}

// Every letter followed by one point or two, each taken from what glibc
// itself decodes: wherever glibc joins them into a presentation form, the
// decoder gives the letter and the points as each decodes alone (two points
// may come in either order, as a canonical decomposition orders them), and
// elsewhere exactly what glibc gives.
TEST(CodePageDecoder, Cp1255KeepsLettersAndPointsApart) {
    platform::CodePageDecoder decoder(1255);
    const auto decoded = [&decoder](std::string_view bytes) {
        std::string out;
        decoder.decode(bytes, out);
        return out;
    };
    std::vector<char> letters;
    std::vector<char> points;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char c = static_cast<char>(byte);
        const char32_t alone = twoByteCodePoint(glibcCp1255(std::string_view(&c, 1)));
        if (alone >= 0x05D0 && alone <= 0x05F2) {
            letters.push_back(c);
        } else if (alone >= 0x05B0 && alone <= 0x05C7) {
            points.push_back(c);
        }
    }
    ASSERT_FALSE(letters.empty());
    ASSERT_FALSE(points.empty());

    int joined = 0;
    const auto check = [&](const std::string& bytes, const std::string& apart,
                           const std::string& apartReordered) {
        const std::string glibc = glibcCp1255(bytes);
        const std::string ours = decoded(bytes);
        if (holdsHebrewPresentationForm(glibc)) {
            ++joined;
            EXPECT_TRUE(ours == apart || ours == apartReordered)
                << "bytes " << testing::PrintToString(bytes) << " gave " << ours;
        } else {
            EXPECT_EQ(ours, glibc) << testing::PrintToString(bytes);
        }
    };
    for (const char letter : letters) {
        for (const char first : points) {
            const std::string pair{letter, first};
            check(pair, decoded(pair.substr(0, 1)) + decoded(pair.substr(1)),
                  decoded(pair.substr(0, 1)) + decoded(pair.substr(1)));
            for (const char second : points) {
                const std::string triple{letter, first, second};
                const std::string l = decoded(triple.substr(0, 1));
                const std::string p1 = decoded(triple.substr(1, 1));
                const std::string p2 = decoded(triple.substr(2, 1));
                check(triple, l + p1 + p2, l + p2 + p1);
            }
        }
    }
    // Else glibc joins nothing and the checks above prove nothing.
    EXPECT_GT(joined, 0);

    // A form that was in the text before, as a rich-text \u may put there,
    // is not the decoder's to take apart.
    std::string out = "\uFB4B";
    decoder.decode("\xE5\xC9", out);
    EXPECT_EQ(out, "\uFB4B\u05D5\u05B9");
}

} // namespace
