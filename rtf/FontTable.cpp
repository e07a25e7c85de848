/*
 * Builds the font table from calls made in reading order. beginEntry opens an entry, and charset
 * or code page words set that entry's code page. Text then adds to the entry's name until a ';',
 * the next beginEntry or finishEntry stores it under its number.
 */
#include "rtf/FontTable.h"

#include "rtf/FontCharsets.h"

#include <utility>

namespace rtf {
namespace {

// Removes leading and trailing spaces only, and a name made only of spaces becomes empty.
void trimSpaces(std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, first);
}

} // namespace

void FontTable::beginEntry(int number) {
    finishEntry();
    entryOpen_ = true;
    entry_ = number;
    entryCodePage_ = 0;
    name_ = TextRun{};
}

void FontTable::setCharset(int charset) {
    if (entryOpen_) {
        entryCodePage_ = codePageOfCharset(charset);
    }
}

void FontTable::setCodePage(int codePage) {
    if (entryOpen_) {
        entryCodePage_ = codePage;
    }
}

void FontTable::addBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto semicolon = bytes.find(';');
        if (entryOpen_) {
            const int codePage =
                entryCodePage_ != 0 ? entryCodePage_ : decoders_.documentCodePage();
            // Bytes before a ';' belong to the open entry. A code page of 0 (default or unknown
            // charset) decodes with the document's. Text with no open entry is dropped, but its
            // ';' still calls finishEntry, which then does nothing.
            name_.addBytes(bytes.substr(0, semicolon), codePage, decoders_);
        }
        if (semicolon == std::string_view::npos) {
            return;
        }
        finishEntry();
        bytes.remove_prefix(semicolon + 1);
    }
}

void FontTable::addCodePoint(char32_t codePoint) {
    if (entryOpen_) {
        name_.addCodePoint(codePoint, decoders_);
    }
}

void FontTable::finishEntry() {
    if (!entryOpen_) {
        return;
    }
    entryOpen_ = false;
    // Bytes still pending are decoded before the name is moved out. A number already in the table
    // is replaced by this entry.
    name_.decodePending(decoders_);
    Font font{std::move(name_.utf8), entryCodePage_};
    trimSpaces(font.name);
    fonts_[entry_] = std::move(font);
}

const Font* FontTable::find(int number) const {
    const auto found = fonts_.find(number);
    return found == fonts_.end() ? nullptr : &found->second;
}

} // namespace rtf
