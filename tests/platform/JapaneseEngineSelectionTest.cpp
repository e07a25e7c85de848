// Which engines count as Japanese input methods. The selection itself runs
// against a real ibus-daemon in IBusClientTest.cpp.
#include "platform/inputmethod/JapaneseEngineSelection.h"

#include <gtest/gtest.h>

TEST(JapaneseEngineSelection, TellsJapaneseInputMethodsFromLayouts) {
    const struct {
        const char* name;
        const char* language;
        bool japanese;
    } engines[] = {
        {"anthy", "ja", true},
        {"mozc-jp", "ja", true},
        {"kkc", "ja_JP", true},
        {"xkb:jp::jpn", "ja", false}, // a keyboard layout, not an input method
        {"xkb:us::eng", "en", false},
        {"pinyin", "zh_CN", false},
        {"hangul", "ko", false},
        {"", "", false},
    };
    for (const auto& row : engines) {
        EXPECT_EQ(platform::isJapaneseInputMethod(row.name, row.language), row.japanese)
            << row.name;
    }
}
