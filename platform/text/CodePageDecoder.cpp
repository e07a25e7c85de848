#include "platform/text/CodePageDecoder.h"

#include "platform/text/CodePages.h"
#include "platform/text/Utf.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iconv.h>

namespace platform {
namespace {

iconv_t toIconv(void* converter) {
    return static_cast<iconv_t>(converter);
}

// After a conversion error glibc mostly leaves the pointer on the offending
// byte, which is then skipped, one U+FFFD per byte keeping the following text
// intact. Some converters (CP949) step over a bad pair themselves, even at
// the very end of the input; skipping once more would drop a good character,
// or run past the end. So a byte is skipped only when conversion from it,
// in the initial state that the next call starts in, makes no progress.
bool convertsFromHere(iconv_t cd, char* in, std::size_t inLeft) {
    std::array<char, 16> scratch{};
    char* o = scratch.data();
    std::size_t outLeft = scratch.size();
    char* const start = in;
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return in != start;
}

// glibc's converters for Hebrew (1255) and Vietnamese (1258) hold back a
// letter that a following combining mark could join. Asking for the return
// to the initial state writes it out, so a run or a bad byte never swallows
// the letter before it; the converter is then in its initial state.
void flushHeldBack(iconv_t cd, std::string& out, std::size_t& used) {
    constexpr std::size_t kLongestHeldBack = 16; // one composed letter in UTF-8, with room
    out.resize(std::max(out.size(), used + kLongestHeldBack));
    char* o = out.data() + used;
    std::size_t outLeft = out.size() - used;
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    used = static_cast<std::size_t>(o - out.data());
}

// glibc's CP1255 converter joins a Hebrew letter and its points into a
// presentation form: vav and holam (0xE5 0xC9) come out as U+FB4B. Unicode
// excludes these forms from composition, other readers give the letter and
// its points, and a word with a form matches nothing typed; so each form is
// taken apart again into its canonical decomposition, as Unicode's character
// database gives it. These are all the forms the converter makes, found by
// feeding it every letter with every point and every two points: a letter
// with one point, and shin with a dagesh and a shin or sin dot in either
// order.
struct Decomposition {
    char32_t form;
    std::string_view letterAndPoints; // UTF-8
};

constexpr std::array kHebrewPresentationForms{
    Decomposition{0xFB1D, "\u05D9\u05B4"},       // yod with hiriq
    Decomposition{0xFB1F, "\u05F2\u05B7"},       // Yiddish yod yod with patah
    Decomposition{0xFB2A, "\u05E9\u05C1"},       // shin with shin dot
    Decomposition{0xFB2B, "\u05E9\u05C2"},       // shin with sin dot
    Decomposition{0xFB2C, "\u05E9\u05BC\u05C1"}, // shin with dagesh and shin dot
    Decomposition{0xFB2D, "\u05E9\u05BC\u05C2"}, // shin with dagesh and sin dot
    Decomposition{0xFB2E, "\u05D0\u05B7"},       // alef with patah
    Decomposition{0xFB2F, "\u05D0\u05B8"},       // alef with qamats
    Decomposition{0xFB30, "\u05D0\u05BC"},       // alef with mapiq
    Decomposition{0xFB31, "\u05D1\u05BC"},       // bet with dagesh
    Decomposition{0xFB32, "\u05D2\u05BC"},       // gimel with dagesh
    Decomposition{0xFB33, "\u05D3\u05BC"},       // dalet with dagesh
    Decomposition{0xFB34, "\u05D4\u05BC"},       // he with mapiq
    Decomposition{0xFB35, "\u05D5\u05BC"},       // vav with dagesh
    Decomposition{0xFB36, "\u05D6\u05BC"},       // zayin with dagesh
    Decomposition{0xFB38, "\u05D8\u05BC"},       // tet with dagesh
    Decomposition{0xFB39, "\u05D9\u05BC"},       // yod with dagesh
    Decomposition{0xFB3A, "\u05DA\u05BC"},       // final kaf with dagesh
    Decomposition{0xFB3B, "\u05DB\u05BC"},       // kaf with dagesh
    Decomposition{0xFB3C, "\u05DC\u05BC"},       // lamed with dagesh
    Decomposition{0xFB3E, "\u05DE\u05BC"},       // mem with dagesh
    Decomposition{0xFB40, "\u05E0\u05BC"},       // nun with dagesh
    Decomposition{0xFB41, "\u05E1\u05BC"},       // samekh with dagesh
    Decomposition{0xFB43, "\u05E3\u05BC"},       // final pe with dagesh
    Decomposition{0xFB44, "\u05E4\u05BC"},       // pe with dagesh
    Decomposition{0xFB46, "\u05E6\u05BC"},       // tsadi with dagesh
    Decomposition{0xFB47, "\u05E7\u05BC"},       // qof with dagesh
    Decomposition{0xFB48, "\u05E8\u05BC"},       // resh with dagesh
    Decomposition{0xFB49, "\u05E9\u05BC"},       // shin with dagesh
    Decomposition{0xFB4A, "\u05EA\u05BC"},       // tav with dagesh
    Decomposition{0xFB4B, "\u05D5\u05B9"},       // vav with holam
    Decomposition{0xFB4C, "\u05D1\u05BF"},       // bet with rafe
    Decomposition{0xFB4D, "\u05DB\u05BF"},       // kaf with rafe
    Decomposition{0xFB4E, "\u05E4\u05BF"},       // pe with rafe
};

// The decomposition of the presentation form whose UTF-8 starts at `at`, or
// nullptr when none starts there.
const Decomposition* presentationFormAt(const std::string& utf8, std::size_t at) {
    if (at + 3 > utf8.size()) {
        return nullptr;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[at + i]); };
    const char32_t codePoint =
        ((byte(0) & 0x0FU) << 12) | ((byte(1) & 0x3FU) << 6) | (byte(2) & 0x3FU);
    const auto* found =
        std::find_if(kHebrewPresentationForms.begin(), kHebrewPresentationForms.end(),
                     [codePoint](const Decomposition& entry) { return entry.form == codePoint; });
    return found == kHebrewPresentationForms.end() ? nullptr : found;
}

// Takes apart the presentation forms in `out` from `from` on. The UTF-8 of
// every form begins with 0xEF, a byte that Hebrew text otherwise holds only
// in U+FFFD, so text without a form costs one search.
void decomposeHebrewPresentationForms(std::string& out, std::size_t from) {
    std::size_t at = out.find('\xEF', from);
    if (at == std::string::npos) {
        return;
    }
    const std::size_t start = at;
    std::string mended;
    std::size_t copied = start;
    for (; at != std::string::npos; at = out.find('\xEF', at + 1)) {
        if (const Decomposition* form = presentationFormAt(out, at)) {
            mended.append(out, copied, at - copied);
            mended += form->letterAndPoints;
            copied = at + 3;
        }
    }
    if (copied == start) {
        return;
    }
    mended.append(out, copied);
    out.resize(start);
    out += mended;
}

} // namespace

CodePageDecoder::CodePageDecoder(int codePage)
    : converter_(nullptr), codePage_(codePage), decomposesHebrew_(codePage == 1255) {
    const std::string name(iconvNameOfCodePage(codePage));
    if (name.empty()) {
        throw TextDecodingError("no converter for code page " + std::to_string(codePage));
    }
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw TextDecodingError("no converter for " + name);
    }
    converter_ = cd;
}

CodePageDecoder::~CodePageDecoder() {
    iconv_close(toIconv(converter_));
}

void CodePageDecoder::decode(std::string_view bytes, std::string& out) {
    iconv_t cd = toIconv(converter_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh shift state per call
    char* in = const_cast<char*>(bytes.data());    // iconv never writes its input
    std::size_t inLeft = bytes.size();
    const std::size_t start = out.size();
    std::size_t used = start;
    // Double-byte text grows by half in UTF-8; half-width katakana triples,
    // which the E2BIG branch absorbs.
    out.resize(used + inLeft + inLeft / 2 + 16);
    while (inLeft > 0) {
        char* o = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t result = iconv(cd, &in, &inLeft, &o, &outLeft);
        used = static_cast<std::size_t>(o - out.data());
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
        } else if (errno == EILSEQ || errno == EINVAL) {
            flushHeldBack(cd, out, used); // the letter before the bad byte is good
            out.resize(std::max(out.size(), used + kReplacementCharacter.size() + inLeft + 16));
            std::memcpy(out.data() + used, kReplacementCharacter.data(),
                        kReplacementCharacter.size());
            used += kReplacementCharacter.size();
            if (inLeft > 0 && !convertsFromHere(cd, in, inLeft)) {
                // An unassigned pair is one bad character. glibc 2.41's CP949
                // stops on its lead byte, where 2.36 stepped over the pair;
                // skipping the lead alone would let the trail byte start a
                // character with the byte after it and invent a letter.
                const std::size_t bad =
                    inLeft > 1 && isDoubleBytePair(codePage_, static_cast<unsigned char>(in[0]),
                                                   static_cast<unsigned char>(in[1]))
                        ? 2
                        : 1;
                in += bad;
                inLeft -= bad;
            }
        } else {
            throw TextDecodingError(std::string("iconv failed: ") + std::strerror(errno));
        }
    }
    flushHeldBack(cd, out, used);
    out.resize(used);
    if (decomposesHebrew_) {
        decomposeHebrewPresentationForms(out, start);
    }
}

} // namespace platform
