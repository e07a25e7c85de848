#pragma once
// UTF-8 and UTF-16, the encodings that need no converter. Every decoder here
// is total: an invalid byte becomes U+FFFD and decoding goes on.
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// Appends the UTF-8 encoding of `codePoint`; a surrogate or a value above
// U+10FFFF is written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// UTF-8 in which each byte that begins no valid sequence gives one U+FFFD.
std::string decodeUtf8Leniently(std::string_view bytes);

// UTF-16 in the given byte order, without its byte-order mark. A lone
// surrogate or an odd byte at the end gives U+FFFD.
std::string decodeUtf16(std::string_view bytes, bool bigEndian);

} // namespace platform
