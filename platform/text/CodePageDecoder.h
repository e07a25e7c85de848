#pragma once
// Bytes of one Windows code page (932, 1252, 936, ...) to UTF-8 through glibc
// iconv. Decoding is total: an invalid byte becomes U+FFFD and is never an
// error, so the only failure left is a C library without the converter.
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The C library has no converter for a code page that the program needs.
class TextDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds its converter, so one decoder serves many short runs cheaply; not
// for use from two threads at once.
class CodePageDecoder {
public:
    // Throws TextDecodingError when iconv has no converter for `codePage`.
    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Appends the decoded bytes to `out`. A byte that does not start a valid
    // character, or a lead byte cut off at the end, gives one U+FFFD and
    // decoding goes on with the next byte; a pair of a double-byte code page
    // that its table leaves unassigned (a lead byte, then a trail byte above
    // ASCII) gives one U+FFFD for both. A Hebrew letter and its points
    // come out as letter and points, never as one presentation form. Each
    // call starts afresh: no shift state or held-back letter carries over
    // into the next.
    void decode(std::string_view bytes, std::string& out);

private:
    void* converter_;       // iconv_t, kept opaque so callers need not see <iconv.h>
    int codePage_;
    bool decomposesHebrew_; // CP1255: letters and points come out apart
};

} // namespace platform
