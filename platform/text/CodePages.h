#pragma once
// The Windows code pages the program can decode, by their glibc iconv names.
#include <string_view>

namespace platform {

// The iconv name of a Windows code page (932, 1252, 936, ...), or empty when
// the program knows none.
std::string_view iconvNameOfCodePage(int codePage);

// Whether `lead` then `trail` has the shape of one character of a Windows
// double-byte code page (932, 936, 949, 950, 1361): a lead byte, then a
// trail byte above ASCII; assigned or not. False for every other code page.
bool isDoubleBytePair(int codePage, unsigned char lead, unsigned char trail);

} // namespace platform
