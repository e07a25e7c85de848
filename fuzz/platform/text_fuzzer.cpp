// Feeds arbitrary bytes to the plain-text decoder, and to the code-page
// decoder in each code page rich text can name. Every output must be valid
// UTF-8, plain text must have no CR left, and Hebrew (1255) no presentation
// form, which only the converter's joining of a letter and its points makes.
#include "platform/text/CodePageDecoder.h"
#include "platform/text/PlainText.h"
#include "platform/text/Utf.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::array kCodePages{437,  850,  874,  932,  936,  949,  950,  1250, 1251,
                                1252, 1253, 1254, 1255, 1256, 1257, 1258, 1361, 10000};

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// U+FB1D..U+FB4F in UTF-8.
bool holdsHebrewPresentationForm(std::string_view utf8) {
    for (std::size_t at = utf8.find('\xEF'); at != std::string_view::npos;
         at = utf8.find('\xEF', at + 1)) {
        const auto second = static_cast<unsigned char>(utf8[at + 1]);
        const auto third = static_cast<unsigned char>(utf8[at + 2]);
        if ((second == 0xAC && third >= 0x9D) || (second == 0xAD && third <= 0x8F)) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = platform::decodePlainText(bytes);
    require(platform::isValidUtf8(text) && text.find('\r') == std::string::npos);

    if (size > 0) {
        const int codePage = kCodePages[data[0] % kCodePages.size()];
        platform::CodePageDecoder decoder(codePage);
        std::string out = "kept:";
        decoder.decode(bytes.substr(1), out);
        require(out.starts_with("kept:") && platform::isValidUtf8(out));
        require(codePage != 1255 || !holdsHebrewPresentationForm(out));
    }
    return 0;
}
