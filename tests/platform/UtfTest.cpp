// UTF-8 validity.
#include "platform/text/Utf.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Utf, Utf8ValidityIsStrict) {
    const struct {
        std::string bytes;
        bool valid;
    } rows[] = {
        {"plain ascii long enough for the fast path", true},
        {"\xE3\x81\x82", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xE0\x80\xAF", false},     // overlong
        {"\xE3\x81", false},         // cut off
        {"0123456789\x80", false},   // a stray continuation after the fast path
    };
    for (const auto& row : rows) {
        EXPECT_EQ(platform::isValidUtf8(row.bytes), row.valid) << row.bytes;
    }
}

} // namespace
