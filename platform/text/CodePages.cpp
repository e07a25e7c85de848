/*
 * Maps Windows code page numbers to glibc iconv converter names and describes the byte shape of a
 * character in each double-byte code page. Both lookups scan a small constant table in order and
 * stop at the first matching number; a code page missing from a table gives an empty name or
 * false.
 */
#include "platform/text/CodePages.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

struct CodePageName {
    int codePage;
    std::string_view iconvName;
};

// Windows code pages that rich text names (\ansicpg, \cpg, or through a font's
// character set) and their glibc names. SHIFT_JIS is deliberately absent: it
// maps 0x5C to the yen sign and rejects the NEC and IBM extensions.
constexpr std::array kCodePages{
    CodePageName{437, "CP437"},        CodePageName{850, "CP850"},
    CodePageName{874, "CP874"},        CodePageName{932, "CP932"},
    CodePageName{936, "CP936"},        CodePageName{949, "CP949"},
    CodePageName{950, "CP950"},        CodePageName{1250, "CP1250"},
    CodePageName{1251, "CP1251"},      CodePageName{1252, "CP1252"},
    CodePageName{1253, "CP1253"},      CodePageName{1254, "CP1254"},
    CodePageName{1255, "CP1255"},      CodePageName{1256, "CP1256"},
    CodePageName{1257, "CP1257"},      CodePageName{1258, "CP1258"},
    CodePageName{1361, "CP1361"},      CodePageName{10000, "MACINTOSH"},
    CodePageName{20127, "ASCII"},      CodePageName{20932, "EUC-JP"},
    CodePageName{28591, "ISO-8859-1"}, CodePageName{50220, "ISO-2022-JP"},
    CodePageName{51932, "EUC-JP"},     CodePageName{65001, "UTF-8"},
};

// Both ends are inclusive, so a range with first greater than last holds no byte.
struct ByteRange {
    unsigned char first;
    unsigned char last;

    constexpr bool holds(unsigned char byte) const { return byte >= first && byte <= last; }
};

struct DoubleByteShape {
    int codePage;
    std::array<ByteRange, 3> leads; // unused ones empty (first > last)
    ByteRange trailsAboveAscii;
};

// holds() is false for every byte here: only 0xFF is at least 0xFF, and 0xFF is not at most 0x00.
constexpr ByteRange kNone{0xFF, 0x00};

// Each row lists lead byte ranges and the trail range above ASCII; trails at 0x7F or below are
// never counted. For example, 932 with lead 0x81 and trail 0x40 is not a pair, while 950 with lead
// 0xA4 and trail 0xA1 is.
constexpr std::array kDoubleByteShapes{
    DoubleByteShape{932, {ByteRange{0x81, 0x9F}, ByteRange{0xE0, 0xFC}, kNone}, {0x80, 0xFC}},
    DoubleByteShape{936, {ByteRange{0x81, 0xFE}, kNone, kNone}, {0x80, 0xFE}},
    DoubleByteShape{949, {ByteRange{0x81, 0xFE}, kNone, kNone}, {0x81, 0xFE}},
    DoubleByteShape{950, {ByteRange{0x81, 0xFE}, kNone, kNone}, {0xA1, 0xFE}},
    DoubleByteShape{1361,
                    {ByteRange{0x84, 0xD3}, ByteRange{0xD8, 0xDE}, ByteRange{0xE0, 0xF9}},
                    {0x81, 0xFE}},
};

} // namespace

// Only the first row for the code page is consulted. For example, 949 with lead 0x81 and trail
// 0x41 gives false, because 0x41 is outside 0x81 to 0xFE.
bool isDoubleBytePair(int codePage, unsigned char lead, unsigned char trail) {
    for (const DoubleByteShape& shape : kDoubleByteShapes) {
        if (shape.codePage == codePage) {
            const bool isLead = std::any_of(shape.leads.begin(), shape.leads.end(),
                                            [lead](ByteRange range) { return range.holds(lead); });
            return isLead && shape.trailsAboveAscii.holds(trail);
        }
    }
    return false;
}

// Two numbers, 20932 and 51932, map to the same EUC-JP converter.
std::string_view iconvNameOfCodePage(int codePage) {
    for (const CodePageName& entry : kCodePages) {
        if (entry.codePage == codePage) {
            return entry.iconvName;
        }
    }
    return {};
}

} // namespace platform
