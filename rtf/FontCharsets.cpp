#include "rtf/FontCharsets.h"

#include <array>

namespace rtf {
namespace {

struct CharsetCodePage {
    int charset;
    int codePage;
};

// Default (1) and any set not listed here mean the document's code page.
// Symbol fonts (2) number their glyphs by single bytes; 1252 keeps each byte
// one character rather than letting a double-byte document code page join it
// to the next.
constexpr std::array kCharsets{
    CharsetCodePage{0, 1252},   CharsetCodePage{2, 1252},   CharsetCodePage{77, 10000},
    CharsetCodePage{128, 932},  CharsetCodePage{129, 949},  CharsetCodePage{130, 1361},
    CharsetCodePage{134, 936},  CharsetCodePage{136, 950},  CharsetCodePage{161, 1253},
    CharsetCodePage{162, 1254}, CharsetCodePage{163, 1258}, CharsetCodePage{177, 1255},
    CharsetCodePage{178, 1256}, CharsetCodePage{186, 1257}, CharsetCodePage{204, 1251},
    CharsetCodePage{222, 874},  CharsetCodePage{238, 1250}, CharsetCodePage{254, 437},
    CharsetCodePage{255, 850},
};

} // namespace

int codePageOfCharset(int charset) {
    for (const CharsetCodePage& entry : kCharsets) {
        if (entry.charset == charset) {
            return entry.codePage;
        }
    }
    return 0;
}

} // namespace rtf
