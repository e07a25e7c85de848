#pragma once
// The code-page decoders one document needs, each made on first use and kept
// for the rest of the document, so that many short runs cost one iconv_open
// per code page.
#include "platform/text/CodePageDecoder.h"

#include <map>
#include <memory>
#include <vector>

namespace rtf {

// The code page of a document that names none.
inline constexpr int kDefaultCodePage = 1252;

class Decoders {
public:
    // The document's own code page (\ansicpg), the first fallback.
    void setDocumentCodePage(int codePage) { documentCodePage_ = codePage; }
    int documentCodePage() const { return documentCodePage_; }

    // The decoder for `codePage`. A code page the C library cannot convert
    // falls back to the document's, then to 1252; only when 1252 is missing
    // too does this throw platform::TextDecodingError.
    platform::CodePageDecoder& forCodePage(int codePage);

private:
    int documentCodePage_ = kDefaultCodePage;
    std::map<int, platform::CodePageDecoder*> byCodePage_;
    std::vector<std::unique_ptr<platform::CodePageDecoder>> owned_;
};

} // namespace rtf
