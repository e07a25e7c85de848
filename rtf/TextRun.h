#pragma once
// Text as it arrives: bytes in one code page wait in `bytes` until something
// that is not a byte of that code page follows, so that a lead byte and its
// trail byte are always decoded together, whatever form each came in.
#include "platform/text/Utf.h"
#include "rtf/Decoders.h"

#include <string>
#include <string_view>

namespace rtf {

struct TextRun {
    std::string utf8;  // decoded so far
    std::string bytes; // waiting, all in `codePage`
    int codePage = kDefaultCodePage;

    void addBytes(std::string_view more, int inCodePage, Decoders& decoders) {
        if (codePage != inCodePage) {
            decodePending(decoders);
            codePage = inCodePage;
        }
        bytes.append(more);
    }

    void addCodePoint(char32_t codePoint, Decoders& decoders) {
        decodePending(decoders);
        platform::appendUtf8(utf8, codePoint);
    }

    void decodePending(Decoders& decoders) {
        if (!bytes.empty()) {
            decoders.forCodePage(codePage).decode(bytes, utf8);
            bytes.clear();
        }
    }
};

} // namespace rtf
