// Practice modes, the keyboard selector and the two resets.
#include "DrillFixture.h"

#include <gmock/gmock.h>
#include <ostream>

namespace drilltest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Written out here rather than read from the drill's table, so a slip in
// that table shows up as a difference.
struct LayoutCase {
    // One row per control: its name as it appears after "visible " in the log, then whether it is
    // shown in mode 0, mode 1 and mode 2.
    const char* control;
    bool standard;
    bool trial;
    bool wordProcessor;
};

// The row order is the order the switch must log its visibility calls, since ElementsAreArray
// compares in order; Panel9 is shown only in mode 0, Panel10 only in mode 1, and the last three
// rows only in mode 2.
const LayoutCase kLayout[] = {
    {"Panel1", true, true, false},        {"RadioGroup1", true, true, false},
    {"Panel6", true, true, false},        {"statictext47", true, true, false},
    {"statictext48", true, true, false},  {"statictext50", true, true, false},
    {"statictext49", true, true, false},  {"StaticText51", true, true, false},
    {"Panel9", true, false, false},       {"Panel10", false, true, false},
    {"RichEdit1", false, false, true},    {"Panel13", false, false, true},
    {"StaticText63", false, false, true},
};

class ModeLayout : public DrillFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ModeLayout, SetsEveryOneOfTheThirteenControlsAndNoOther) {
    const int mode = GetParam();
    // Start from another mode so every control has to change to pass.
    switchMode((mode + 1) % 3);
    // Clearing both records means only the second switch's calls are compared.
    window_.visible.clear();
    log_.calls.clear();
    switchMode(mode);

    // Keeps only the visibility calls, so caption, colour, timer and index calls in the same log
    // do not affect this test.
    std::vector<std::string> setVisibleCalls;
    for (const std::string& call : log_.calls) {
        if (call.starts_with("visible ")) {
            setVisibleCalls.push_back(call);
        }
    }
    std::vector<std::string> expected;
    for (const LayoutCase& row : kLayout) {
        // Picks the column for the mode: 0 reads standard, 1 reads trial, anything else reads
        // wordProcessor.
        const bool shownHere = mode == 0 ? row.standard : mode == 1 ? row.trial : row.wordProcessor;
        expected.push_back(std::string("visible ") + row.control + "=" + (shownHere ? "1" : "0"));
    }
    // In modes 0 and 1 Panel1 is set twice, once by the layout and once more by the keyboard
    // selector, so mode 1 expects 14 visibility calls ending in "visible Panel1=1"; mode 2 expects
    // only the 13 layout calls.
    if (mode != 2) {
        expected.emplace_back("visible Panel1=1"); // keyboard selector at "表示する"
    }
    EXPECT_THAT(setVisibleCalls, ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Drill, ModeLayout, ::testing::Values(0, 1, 2), ModeName());

// The calls every mode switch makes before its mode's own resets.
std::vector<std::string> switchPrologue(int mode) {
    // Every switch first reads RadioGroup2's index, colours Form1 teal and stops both clocks, then
    // logs the 13 layout calls with that mode's visibility values.
    std::vector<std::string> calls{"index RadioGroup2", "colour Form1=clTeal", "timer MMTimer1=off",
                                   "timer MMTimer2=off"};
    for (const LayoutCase& row : kLayout) {
        const bool shownHere = mode == 0 ? row.standard : mode == 1 ? row.trial : row.wordProcessor;
        calls.push_back(std::string("visible ") + row.control + "=" + (shownHere ? "1" : "0"));
    }
    return calls;
}

// resets holds the calls a mode logs after the shared prologue; it is empty for word-processor
// mode.
struct SwitchCase {
    const char* name;
    int mode;
    std::vector<std::string> resets;
};

// Lets googletest print a case by its name rather than by its bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

// The standard case repeats the six calls the standard reset logs (see StaticText59Click below),
// then zeroes the three time-trial counters; the time-trial case repeats the five calls of
// Label7Click. Both end by reading RadioGroup1 and showing Panel1.
const SwitchCase kSwitchCases[] = {
    {"Standard",
     0,
     {"timer MMTimer1=off", "caption Label4=0", "caption Label6=0", "caption StaticText55=0",
      "caption StaticText56=0", "caption StaticText57=0", "caption Label14=0", "caption Label18=0",
      "caption StaticText61=0", "index RadioGroup1", "visible Panel1=1"}},
    {"TimeTrial",
     1,
     {"colour Form1=clTeal", "timer MMTimer2=off", "caption Label14=0", "caption Label18=0",
      "caption StaticText61=0", "index RadioGroup1", "visible Panel1=1"}},
    {"WordProcessor", 2, {}},
};

class ModeSwitch : public DrillFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ModeSwitch, RunsItsStepsInOrder) {
    const SwitchCase& c = GetParam();
    switchMode((c.mode + 1) % 3);
    log_.calls.clear();
    switchMode(c.mode);
    std::vector<std::string> expected = switchPrologue(c.mode);
    expected.insert(expected.end(), c.resets.begin(), c.resets.end());
    // The whole log must match prologue plus resets, so any extra, missing or reordered call
    // fails.
    EXPECT_THAT(log_.calls, ElementsAreArray(expected));
}

// Runs the switch from time-trial mode after a time-up, with both clocks on,
// counted keys and a chosen region and trial length.
TEST_P(ModeSwitch, ResetsTheDrillButNotRegionTrialLengthOrCells) {
    // The setup runs a trial of the length Label15Click chooses out to the end, with 180 countdown
    // ticks, which turns Form1 yellow. It then picks region 3 with Button2Click, scores a hit on E
    // and turns the elapsed clock on by hand, so both clocks are running before the switch.
    const SwitchCase& c = GetParam();
    switchMode(1);
    drill_.Label15Click();
    keyDown('R');
    for (int i = 0; i < 180; ++i) {
        drill_.MMTimer2Timer();
    }
    ASSERT_EQ(window_.colours.at("Form1"), drill::clYellow);
    drill_.Button2Click();
    press('E');
    drill_.MMTimer1Timer();
    window_.timers["MMTimer1"] = true;
    ASSERT_TRUE(window_.timerOn("MMTimer2"));

    switchMode(c.mode);

    const bool wordProcessor = c.mode == 2;
    EXPECT_EQ(probe_.layoutShown(), static_cast<drill::ModeState>(c.mode));
    // Whatever mode is chosen, both clocks end up stopped and the time-up colour is gone.
    EXPECT_FALSE(window_.timerOn("MMTimer1"));
    EXPECT_FALSE(window_.timerOn("MMTimer2"));
    EXPECT_EQ(window_.colours.at("Form1"), drill::clTeal);
    // The trial length caption and the key cells keep what they showed before the switch.
    EXPECT_EQ(shown("Label15"), "3");
    EXPECT_EQ(shown("statictext47"), "E");
    EXPECT_EQ(shown("statictext50"), "E");

    EXPECT_EQ(probe_.keystrokes(), 0);
    EXPECT_EQ(window_.timerOn("MMTimer2"), c.mode == 1) << "a key-down starts the countdown";
    EXPECT_EQ(window_.timerOn("MMTimer1"), c.mode != 1) << "a key-down starts the elapsed clock";
    EXPECT_EQ(probe_.elapsedSeconds(), 0);
    drill_.MMTimer2Timer();
    // In modes 0 and 1 a single tick leaves Label18 at 179, one below the 180 ticks that ended the
    // earlier run; in mode 2 it stays at 0.
    EXPECT_EQ(shown("Label18"), wordProcessor ? "0" : "179")
        << "the next countdown tick ends the old run again, or starts a new one";
    if (wordProcessor) {
        switchMode(0); // a hit needs a mode that judges; the switch keeps the region
    } else {
        EXPECT_EQ(probe_.hits(), 0);
    }
    // Region 3 from Button2Click and the three-minute length both survive the switch.
    EXPECT_EQ(probe_.region(), 3);
    EXPECT_EQ(probe_.trialMinutes(), 3);
}

INSTANTIATE_TEST_SUITE_P(Drill, ModeSwitch, ::testing::ValuesIn(kSwitchCases), CaseName());

TEST_F(DrillFixture, ModeSelectorWithNoSuchItemChangesNothing) {
    // An index of -1 names no item in the mode selector.
    window_.itemIndices["RadioGroup2"] = -1;
    log_.calls.clear();
    EXPECT_THROW(drill_.RadioGroup2Click(), std::out_of_range);
    // Only the index read is logged before the throw, so no colour, timer or layout call has been
    // made and the mode stays Standard.
    EXPECT_THAT(log_.calls, ElementsAre("index RadioGroup2"));
    EXPECT_EQ(probe_.mode(), drill::ModeState::Standard);
}

struct KeyboardCase {
    const char* name;
    int mode;
    // keyboardItem is RadioGroup1's selected index; panelShown is the expected visibility of
    // Panel1.
    int keyboardItem;
    bool panelShown;
};

void PrintTo(const KeyboardCase& c, std::ostream* os) {
    *os << c.name;
}

const KeyboardCase kKeyboardCases[] = {
    {"StandardShown", 0, 0, true},
    {"StandardHidden", 0, 1, false},
    {"TimeTrialShown", 1, 0, true},
    {"TimeTrialHidden", 1, 1, false},
    {"WordProcessorAlwaysHidden", 2, 0, false},
};

class KeyboardPanel : public DrillFixture, public ::testing::WithParamInterface<KeyboardCase> {};

TEST_P(KeyboardPanel, FollowsTheKeyboardSelectorOutsideWordProcessorMode) {
    const KeyboardCase& c = GetParam();
    window_.itemIndices["RadioGroup1"] = c.keyboardItem;
    // Switching to mode 2 first hides Panel1, so the second switch has to show it again for the
    // shown cases; the word-processor case switches from mode 2 to mode 2.
    switchMode(2);
    switchMode(c.mode);
    EXPECT_EQ(window_.visible.at("Panel1"), c.panelShown);
}

INSTANTIATE_TEST_SUITE_P(Drill, KeyboardPanel, ::testing::ValuesIn(kKeyboardCases), CaseName());

// Clicking the keyboard selector on its own also sets Panel1: item 1 hides it and item 0 shows it.
TEST_F(DrillFixture, KeyboardSelectorShowsThePanelOnlyForItemZero) {
    window_.itemIndices["RadioGroup1"] = 1;
    drill_.RadioGroup1Click();
    EXPECT_FALSE(window_.visible.at("Panel1"));
    window_.itemIndices["RadioGroup1"] = 0;
    drill_.RadioGroup1Click();
    EXPECT_TRUE(window_.visible.at("Panel1"));
}

TEST_F(DrillFixture, StandardResetClearsItsPanelAndStopsOnlyTheElapsedClock) {
    // In the starting standard mode a key-down starts the elapsed clock; MMTimer2 and Label14 are
    // set by hand so the test can show that the reset leaves them alone.
    keyDown('R');
    drill_.MMTimer1Timer();
    window_.timers["MMTimer2"] = true;
    window_.captions["Label14"] = "7";
    log_.calls.clear();

    drill_.StaticText59Click();

    // StaticText59Click logs exactly these six calls: the elapsed clock stops and the standard
    // panel's five counters are zeroed.
    EXPECT_THAT(log_.calls, ElementsAre("timer MMTimer1=off", "caption Label4=0",
                                        "caption Label6=0", "caption StaticText55=0",
                                        "caption StaticText56=0", "caption StaticText57=0"));
    EXPECT_TRUE(window_.timerOn("MMTimer2"));
    EXPECT_EQ(shown("Label14"), "7");
    keyDown('F');
    EXPECT_EQ(shown("Label4"), "1") << "counting starts again at 1";
    EXPECT_EQ(probe_.elapsedSeconds(), 0);
    EXPECT_EQ(probe_.hits(), 0);
}

TEST_F(DrillFixture, TimeTrialResetEndsTimeUpAndLeavesElapsedClockAndLength) {
    // Sets up a finished trial: a chosen length, a key-down that starts the countdown, and 180
    // ticks that end the run.
    switchMode(1);
    drill_.Label15Click();
    keyDown('R');
    for (int i = 0; i < 180; ++i) {
        drill_.MMTimer2Timer();
    }
    window_.timers["MMTimer1"] = true;
    window_.captions["Label4"] = "9";
    log_.calls.clear();

    drill_.Label7Click();

    // Label7Click logs exactly these five calls: the colour goes back to teal, the countdown stops
    // and the three trial counters are zeroed.
    EXPECT_THAT(log_.calls,
                ElementsAre("colour Form1=clTeal", "timer MMTimer2=off", "caption Label14=0",
                            "caption Label18=0", "caption StaticText61=0"));
    EXPECT_TRUE(window_.timerOn("MMTimer1"));
    EXPECT_EQ(shown("Label4"), "9");
    keyDown('F');
    EXPECT_EQ(shown("Label14"), "1") << "counting starts again at 1";
    drill_.MMTimer2Timer();
    // A tick after the next key-down leaves 179, so the run restarts from the full length with the
    // chosen three minutes.
    EXPECT_EQ(shown("Label18"), "179") << "the next key-down starts a full run";
    EXPECT_EQ(probe_.trialMinutes(), 3);
}

} // namespace
} // namespace drilltest
