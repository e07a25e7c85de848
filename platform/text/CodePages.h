#pragma once
// The Windows code pages the program can decode, by their glibc iconv names.
#include <string_view>

namespace platform {

// The iconv name of a Windows code page (932, 1252, 936, ...), or empty when
// the program knows none.
std::string_view iconvNameOfCodePage(int codePage);

} // namespace platform
