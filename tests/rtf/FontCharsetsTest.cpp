// Font character sets and the code pages their text is in.
#include "rtf/FontCharsets.h"

#include "platform/text/CodePages.h"

#include <gtest/gtest.h>

namespace {

// Each font character set has its own code page; only the default set and
// unknown ones leave the choice to the document.
TEST(FontCharsets, NameTheirCodePages) {
    const struct {
        int charset;
        int codePage;
    } rows[] = {
        {0, 1252},  {1, 0},      {2, 1252},   {77, 10000}, {128, 932},  {129, 949}, {134, 936},
        {136, 950}, {163, 1258}, {177, 1255}, {204, 1251}, {238, 1250}, {99, 0},    {-1, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rtf::codePageOfCharset(row.charset), row.codePage) << row.charset;
        if (row.codePage != 0) {
            EXPECT_FALSE(platform::iconvNameOfCodePage(row.codePage).empty()) << row.codePage;
        }
    }
}

} // namespace
