#pragma once
// The character sets a font table names (\fcharset, the values of a Windows
// LOGFONT's lfCharSet) and the code pages their text is written in.

namespace rtf {

// The Windows code page of a font character set: 0 (ANSI) is 1252, 128
// (Shift-JIS) is 932, and so on. Returns 0 for the default set (1) and for
// sets it does not know: text in such a font is in the document's code page.
int codePageOfCharset(int charset);

} // namespace rtf
