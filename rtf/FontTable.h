#pragma once
// The document's font table (\fonttbl) as it is read: entries of a number, a
// name and the code page of the font's character set. A name is itself text
// in that code page, so it is decoded with the font's own decoder.
#include "rtf/Decoders.h"
#include "rtf/TextRun.h"

#include <map>
#include <string>
#include <string_view>

namespace rtf {

struct Font {
    std::string name; // UTF-8, without surrounding spaces
    int codePage = 0; // 0: the document's code page
};

class FontTable {
public:
    explicit FontTable(Decoders& decoders) : decoders_(decoders) {}

    // \f N within the table: ends the entry before, if any, and opens N.
    void beginEntry(int number);
    // \fcharset and \cpg of the open entry.
    void setCharset(int charset);
    void setCodePage(int codePage);
    // Text of the table: the open entry's name, where ';' ends the entry.
    void addBytes(std::string_view bytes);
    void addCodePoint(char32_t codePoint);
    // Ends the open entry, as its group's closing brace does.
    void finishEntry();

    // The font numbered `number`, or nullptr when the table has none.
    const Font* find(int number) const;

private:
    Decoders& decoders_;
    std::map<int, Font> fonts_;
    bool entryOpen_ = false;
    int entry_ = 0;
    int entryCodePage_ = 0;
    TextRun name_;
};

} // namespace rtf
