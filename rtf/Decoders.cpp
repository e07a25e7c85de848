/*
 * Returns the decoder for a code page and caches it, including a fallback decoder, so each code
 * page is set up only once.
 */
#include "rtf/Decoders.h"

namespace rtf {

platform::CodePageDecoder& Decoders::forCodePage(int codePage) {
    const auto found = byCodePage_.find(codePage);
    if (found != byCodePage_.end()) {
        return *found->second;
    }
    platform::CodePageDecoder* decoder = nullptr;
    try {
        owned_.push_back(std::make_unique<platform::CodePageDecoder>(codePage));
        decoder = owned_.back().get();
    } catch (const platform::TextDecodingError&) {
        if (codePage == kDefaultCodePage) {
            throw;
        }
        // A code page that cannot be converted gets the document's decoder, or 1252's when the
        // document's own page failed. Each recursive call caches its result, so the fallback chain
        // ends at 1252.
        decoder = codePage != documentCodePage_ ? &forCodePage(documentCodePage_)
                                                : &forCodePage(kDefaultCodePage);
    }
    byCodePage_.emplace(codePage, decoder);
    return *decoder;
}

} // namespace rtf
