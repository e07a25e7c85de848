#include "platform/text/PlainText.h"

#include "platform/text/Utf.h"

#include <cstddef>

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Rewrites CR LF and lone CR as '\n' in place.
void normaliseLineBreaks(std::string& text) {
    const std::size_t first = text.find('\r');
    if (first == std::string::npos) {
        return;
    }
    std::size_t write = first;
    for (std::size_t read = first; read < text.size(); ++read) {
        const char c = text[read];
        if (c == '\r') {
            text[write++] = '\n';
            if (read + 1 < text.size() && text[read + 1] == '\n') {
                ++read;
            }
        } else {
            text[write++] = c;
        }
    }
    text.resize(write);
}

} // namespace

std::string decodePlainText(std::string_view bytes) {
    std::string out;
    // What Windows Notepad calls "Unicode". Neither mark can begin UTF-8 or
    // CP932 text, so the file says plainly what it is.
    const bool bigEndian = bytes.starts_with(kUtf16BeBom);
    if (bigEndian || bytes.starts_with(kUtf16LeBom)) {
        out = decodeUtf16(bytes.substr(2), bigEndian);
        normaliseLineBreaks(out);
        return out;
    }
    const bool hasBom = bytes.starts_with(kUtf8Bom);
    if (hasBom) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    if (isValidUtf8(bytes)) {
        out.assign(bytes);
    } else if (hasBom) {
        out = decodeUtf8Leniently(bytes); // the mark says UTF-8, though a few bytes are broken
    } else {
        CodePageDecoder(932).decode(bytes, out);
    }
    normaliseLineBreaks(out);
    return out;
}

} // namespace platform
