/*
 * Checks, repairs and converts Unicode text into UTF-8. validSequenceLength is the single rule for
 * one well-formed UTF-8 character. isValidUtf8 applies it after an eight-byte ASCII fast path, and
 * decodeUtf8Leniently applies it byte by byte, putting U+FFFD in place of each byte that starts no
 * valid sequence. decodeUtf16 pairs surrogates and encodes each code point through appendUtf8.
 */
#include "platform/text/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0U) == 0x80U;
}

// Length of the valid UTF-8 sequence at `p` (at most `left` bytes), or 0.
std::size_t validSequenceLength(const unsigned char* p, std::size_t left) {
    const unsigned char c = p[0];
    if (c < 0x80U) {
        return 1;
    }
    if (c >= 0xC2U && c <= 0xDFU) {
        return left >= 2 && isContinuation(p[1]) ? 2 : 0;
    }
    if (c >= 0xE0U && c <= 0xEFU) {
        if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2])) {
            return 0;
        }
        // The continuation check has already passed, so p[1] is in 0x80 to 0xBF. E0 with 0x80 to
        // 0x9F would encode a value below U+0800.
        if (c == 0xE0U && p[1] < 0xA0U) {
            return 0; // overlong
        }
        // ED with 0xA0 to 0xBF would encode U+D800 to U+DFFF.
        if (c == 0xEDU && p[1] >= 0xA0U) {
            return 0; // surrogate
        }
        return 3;
    }
    if (c >= 0xF0U && c <= 0xF4U) {
        if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3])) {
            return 0;
        }
        if (c == 0xF0U && p[1] < 0x90U) {
            return 0; // overlong
        }
        if (c == 0xF4U && p[1] >= 0x90U) {
            return 0; // above U+10FFFF
        }
        return 4;
    }
    return 0;
}

// Advances over ASCII eight bytes at a time; most text is mostly ASCII.
std::size_t skipAscii(const unsigned char* p, std::size_t i, std::size_t n) {
    // A nonzero AND means at least one of the eight bytes is 0x80 or above. The loop then stops,
    // and the caller walks that word byte by byte. Fewer than eight remaining bytes are also left
    // to the caller.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (i + 8 <= n) {
        std::uint64_t word;
        // memcpy reads the eight bytes without needing p + i to be aligned.
        std::memcpy(&word, p + i, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        i += 8;
    }
    return i;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        i = skipAscii(p, i, n);
        if (i >= n) {
            break;
        }
        const std::size_t len = validSequenceLength(p + i, n - i);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

// Values above U+10FFFF and lone surrogates become U+FFFD. For example, U+00E9 gives 0xC0 | 3 =
// 0xC3, then 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint > 0x10FFFFU || (codePoint >= 0xD800U && codePoint <= 0xDFFFU)) {
        out += kReplacementCharacter;
        return;
    }
    if (codePoint < 0x80U) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800U) {
        out += static_cast<char>(0xC0U | (codePoint >> 6));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    } else if (codePoint < 0x10000U) {
        out += static_cast<char>(0xE0U | (codePoint >> 12));
        out += static_cast<char>(0x80U | ((codePoint >> 6) & 0x3FU));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    } else {
        out += static_cast<char>(0xF0U | (codePoint >> 18));
        out += static_cast<char>(0x80U | ((codePoint >> 12) & 0x3FU));
        out += static_cast<char>(0x80U | ((codePoint >> 6) & 0x3FU));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    }
}

// Each bad byte yields its own U+FFFD, and decoding resumes at the very next byte. So a truncated
// E2 82 at the end gives two replacements, not one.
std::string decodeUtf8Leniently(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t len = validSequenceLength(p + i, n - i);
        if (len == 0) {
            out += kReplacementCharacter;
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

// Reserves 1.5 times the input, because a two-byte unit encodes to at most three bytes and a pair
// of units to four.
std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [p, bigEndian](std::size_t i) -> char32_t {
        const unsigned first = p[2 * i];
        const unsigned second = p[2 * i + 1];
        // In little-endian order the second byte is the high one.
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        // A high surrogate in the last unit, or one not followed by a low surrogate, falls through
        // to appendUtf8 and becomes U+FFFD. The next unit is then decoded on its own.
        if (unit >= 0xD800U && unit <= 0xDBFFU && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00U && low <= 0xDFFFU) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                appendUtf8(out, 0x10000U + ((unit - 0xD800U) << 10) + (low - 0xDC00U));
                ++i;
                continue;
            }
        }
        appendUtf8(out, unit); // a lone surrogate comes out as U+FFFD
    }
    // An odd trailing byte cannot form a unit, so it adds one U+FFFD after everything else.
    if (bytes.size() % 2 != 0) {
        out += kReplacementCharacter;
    }
    return out;
}

} // namespace platform
