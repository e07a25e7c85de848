/*
 * Builds each drill test's starting point: the fake window gets the captions the stored form
 * holds, the drill is activated once and the log is emptied, so every test sees only the calls it
 * causes; each key-down passes its code by reference and checks it comes back unchanged.
 */
#include "DrillFixture.h"

#include <stdexcept>

namespace drilltest {

const drill::KeyCell& letterCell(char letter) {
    // Null means the code has no letter cell; throwing makes a bad test letter fail at once
    // instead of dereferencing null.
    const drill::KeyCell* cell = drill::letterCellByKeyCode(letter);
    if (cell == nullptr) {
        throw std::invalid_argument(std::string("no letter cell for ") + letter);
    }
    return *cell;
}

DrillFixture::DrillFixture() {
    // The stored form: "0" in every value label but Label18, which starts
    // empty, and the first trial length.
    for (const char* label : {"Label4", "Label6", "StaticText55", "StaticText56", "StaticText57",
                              "Label14", "StaticText61"}) {
        window_.captions[label] = "0";
    }
    window_.captions["Label15"] = "1";
    drill_.FormActivate();
    log_.calls.clear();
}

void DrillFixture::keyDown(std::uint16_t code) {
    std::uint16_t key = code;
    drill_.FormKeyDown(key);
    EXPECT_EQ(key, code) << "the key code must reach the focused control unchanged";
}

void DrillFixture::switchMode(int item) {
    window_.itemIndices["RadioGroup2"] = item;
    drill_.RadioGroup2Click();
}

} // namespace drilltest
