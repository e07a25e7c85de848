#pragma once
// A reader for rich text (RTF) that knows no widget toolkit: it walks the
// bytes once, keeps the group state on an explicit stack (never recursion, so
// hostile nesting cannot overflow the call stack) and hands decoded text with
// its formatting to a sink. Tokenizer.h cuts the bytes into tokens; the
// interpreter behind readRtf gives them their meaning.
//
// What it understands: the font table (names decoded in the font's own
// character set), the colour table, character formatting (\f \fs \b \i \ul
// \strike \cf \cb \highlight \super \sub \v \plain), paragraph formatting
// (\pard \ql \qr \qc \qj \li \ri \fi \sb \sa), paragraph and line breaks,
// tabs, table cells as tabs (nested tables too), the text of text boxes as
// paragraphs of their own, the common special characters, \u with \uc, text
// bytes in the code page of the current font's character set (\fcharset,
// \cpg, with the fonts that \loch, \hich and \dbch select) or of the
// document (\ansicpg), and double-byte characters whose trail byte comes as
// \\, \{ or \}. Destinations it does not show (unknown \*-marked ones,
// pictures, objects, headers, footers, footnotes, document information,
// style sheets, ...) are skipped whole, \bin data included.
#include "rtf/Sink.h"

#include <cstddef>
#include <string_view>

namespace rtf {

// Groups deeper than this share the state of the deepest tracked group:
// their braces are still counted, so the structure around them stays intact;
// a destination skipped among them is skipped to its own closing brace, and
// their formatting words act on the shared state until that group closes.
inline constexpr std::size_t kMaxGroupDepth = 10'000;

// True when the bytes are RTF: they begin with "{\rtf".
bool isRtf(std::string_view bytes);

// Reads `bytes` into `sink`. Returns false, without calling the sink, when
// the bytes are not RTF. Anything else is read tolerantly: missing or surplus
// braces, unknown control words and truncated input are no error. Throws
// platform::TextDecodingError only when the C library lacks a converter
// the document needs and every fallback.
bool readRtf(std::string_view bytes, Sink& sink);

} // namespace rtf
