#include "platform/CodePageDecoder.h"

#include "platform/CodePages.h"
#include "platform/Utf.h"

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

} // namespace

CodePageDecoder::CodePageDecoder(int codePage) : converter_(nullptr) {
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
    std::size_t used = out.size();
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
                ++in;
                --inLeft;
            }
        } else {
            throw TextDecodingError(std::string("iconv failed: ") + std::strerror(errno));
        }
    }
    flushHeldBack(cd, out, used);
    out.resize(used);
}

} // namespace platform
