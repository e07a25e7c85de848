#pragma once
// Plain text files as the editor loads them. Windows-made Japanese text is
// CP932 (0x5C is a backslash there, the NEC and IBM extensions included);
// text made here is UTF-8; Notepad's "Unicode" is UTF-16 with a mark.
#include "platform/text/CodePageDecoder.h"

#include <string>
#include <string_view>

namespace platform {

// A plain text file's content as UTF-8 with '\n' line breaks: UTF-16 when it
// starts with a UTF-16 byte-order mark, UTF-8 when the bytes are valid UTF-8
// (a leading BOM is dropped), CP932 otherwise. CR LF, a lone CR and a lone LF
// each become one '\n'. An invalid byte becomes U+FFFD and is never an error;
// throws TextDecodingError only when the C library has no CP932 converter.
std::string decodePlainText(std::string_view bytes);

} // namespace platform
