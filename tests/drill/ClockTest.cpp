// The two clocks, driven by calling their tick handlers directly: the time a
// test needs is data, not sleeping.
#include "DrillFixture.h"

#include <gmock/gmock.h>
#include <ostream>

namespace drilltest {
namespace {

using ::testing::ElementsAre;

// One row per case: `ticks` calls of the elapsed clock's tick handler on a fresh drill, then the
// captions expected in the minutes field StaticText55 and the seconds field StaticText56.
struct ElapsedCase {
    const char* name;
    int ticks;
    const char* minutes;
    const char* seconds;
};

void PrintTo(const ElapsedCase& c, std::ostream* os) {
    *os << c.name;
}

// Seconds run 0 to 59 and roll into minutes; with no hour field, 3600 ticks show 60 minutes and 0
// seconds.
const ElapsedCase kElapsedCases[] = {
    {"FirstTick", 1, "0", "1"},          {"LastSecondOfFirstMinute", 59, "0", "59"},
    {"FullMinute", 60, "1", "0"},        {"MinuteAndFive", 65, "1", "5"},
    {"HourHasNoField", 3600, "60", "0"},
};

class ElapsedClock : public DrillFixture, public ::testing::WithParamInterface<ElapsedCase> {};

TEST_P(ElapsedClock, ShowsWholeMinutesAndSecondsInTheMinute) {
    const ElapsedCase& c = GetParam();
    // Logging stays off through the loop, which can run 3600 ticks.
    log_.enabled = false;
    for (int i = 0; i < c.ticks; ++i) {
        drill_.MMTimer1Timer();
    }
    EXPECT_EQ(shown("StaticText55"), c.minutes);
    EXPECT_EQ(shown("StaticText56"), c.seconds);
    // The probe ticks once more and subtracts one, so it comes after the caption checks; e.g. 65
    // ticks show 1 and 5, the probe's tick shows 1 and 6, and 60 * 1 + 6 - 1 gives 65.
    EXPECT_EQ(probe_.elapsedSeconds(), c.ticks);
}

INSTANTIATE_TEST_SUITE_P(Drill, ElapsedClock, ::testing::ValuesIn(kElapsedCases), CaseName());

TEST_F(DrillFixture, ElapsedTickPaintsPendingChangesAfterWritingBothLabels) {
    drill_.MMTimer1Timer();
    // Both captions are written before the single paint, minutes first.
    EXPECT_THAT(log_.calls,
                ElementsAre("caption StaticText55=0", "caption StaticText56=1", "paint"));
}

TEST_F(DrillFixture, OnlyTheFirstKeyDownStartsTheElapsedClock) {
    press('F');
    press('F');
    // In standard mode the key-downs start only the elapsed clock; the countdown timer MMTimer2
    // stays off.
    EXPECT_TRUE(window_.timerOn("MMTimer1"));
    EXPECT_FALSE(window_.timerOn("MMTimer2"));
}

class Countdown : public DrillFixture {
protected:
    // Item 1 of the mode selector is the time trial; the unreleased R starts its countdown, and
    // clearing the log leaves each test only its own calls.
    Countdown() {
        switchMode(1);
        keyDown('R');
        log_.calls.clear();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            drill_.MMTimer2Timer();
        }
    }
};

// The fixture's trial length is 1 minute, so tick n shows 60 - n until the sixtieth tick, which
// turns the timer off, shows 0 and swaps the teal window to yellow, in that order.
TEST_F(Countdown, OneMinuteTrialCountsDownThenTurnsTheWindowYellow) {
    ticks(1);
    EXPECT_EQ(shown("Label18"), "59");
    ticks(58);
    EXPECT_EQ(shown("Label18"), "1");
    EXPECT_TRUE(window_.timerOn("MMTimer2"));
    EXPECT_EQ(window_.colours.at("Form1"), drill::clTeal);
    log_.calls.clear();

    ticks(1);
    EXPECT_THAT(log_.calls,
                ElementsAre("timer MMTimer2=off", "caption Label18=0", "colour Form1=clYellow"));
    EXPECT_FALSE(window_.timerOn("MMTimer2"));
}

TEST_F(Countdown, KeyAfterTimeUpRestartsTheTimerAndItsNextTickExpiresAgain) {
    ticks(60);
    press('R');
    EXPECT_TRUE(window_.timerOn("MMTimer2"));
    EXPECT_EQ(shown("Label14"), "2") << "a key after time-up still counts";
    ticks(1);
    // Past the end of a run the countdown shows "0" whatever the count of
    // ticks.
    EXPECT_EQ(shown("Label18"), "0");
    EXPECT_FALSE(window_.timerOn("MMTimer2"));
    EXPECT_EQ(window_.colours.at("Form1"), drill::clYellow);
}

TEST_F(Countdown, MinutesSelectorStopsTheRunAndLeavesAYellowWindowYellow) {
    ticks(60);
    drill_.Label15Click();
    EXPECT_FALSE(window_.timerOn("MMTimer2"));
    EXPECT_EQ(shown("Label18"), "0");
    EXPECT_EQ(window_.colours.at("Form1"), drill::clYellow);
    EXPECT_EQ(shown("Label15"), "3");
    // Label14 still shows the one key from the constructor: the selector leaves the trial's key
    // count alone.
    EXPECT_EQ(shown("Label14"), "1");
    EXPECT_EQ(probe_.keystrokes(), 1);
    // The Shift key-down the probe made starts the next run, so its first tick shows 3 * 60 - 1 =
    // 179.
    ticks(1);
    EXPECT_EQ(shown("Label18"), "179") << "the ticks of the ended run were dropped";
}

TEST_F(Countdown, MinutesSelectorDuringARunStopsItAndTheNextKeyStartsAFullRun) {
    ticks(10);
    drill_.Label15Click();
    EXPECT_FALSE(window_.timerOn("MMTimer2"));
    EXPECT_EQ(shown("Label18"), "0");
    // Ten ticks into a 1-minute run the selector moved the length to 3; this key-down starts from
    // the full 180 seconds, not from what was left.
    keyDown('R');
    ticks(1);
    EXPECT_EQ(shown("Label18"), "179");
}

TEST_F(DrillFixture, MinutesSelectorCyclesThroughTheFourLengths) {
    switchMode(1);
    std::vector<std::string> captions;
    for (int i = 0; i < 4; ++i) {
        drill_.Label15Click();
        captions.push_back(shown("Label15"));
    }
    EXPECT_THAT(captions, ElementsAre("3", "5", "10", "1"));
    // The probe reads the length by one more click, which moves the selector from 1 to 3, and
    // steps back to 1.
    EXPECT_EQ(probe_.trialMinutes(), 1);
}

TEST_F(DrillFixture, MinutesSelectorStepsInOrder) {
    switchMode(1);
    // With the countdown marked as running, the selector first stops it and blanks Label18 to 0,
    // then writes the new length.
    window_.timers["MMTimer2"] = true;
    log_.calls.clear();
    drill_.Label15Click();
    EXPECT_THAT(log_.calls,
                ElementsAre("timer MMTimer2=off", "caption Label18=0", "caption Label15=3"));
}

TEST_F(DrillFixture, TrialLengthSurvivesModeSwitchesAndFiveMinutesStartAt299) {
    switchMode(1);
    // Two clicks step the length 1, 3, 5; switching to standard and word-processor mode and back
    // keeps it, and the first tick of a 5-minute run shows 5 * 60 - 1.
    drill_.Label15Click();
    drill_.Label15Click();
    switchMode(0);
    switchMode(2);
    switchMode(1);
    EXPECT_EQ(shown("Label15"), "5");
    keyDown('R');
    drill_.MMTimer2Timer();
    EXPECT_EQ(shown("Label18"), "299");
}

TEST_F(DrillFixture, TenMinuteTrialStartsAt599) {
    switchMode(1);
    // Three clicks step the length 1, 3, 5, 10, so the first tick shows 10 * 60 - 1 = 599.
    for (int i = 0; i < 3; ++i) {
        drill_.Label15Click();
    }
    keyDown('R');
    drill_.MMTimer2Timer();
    EXPECT_EQ(shown("Label18"), "599");
}

} // namespace
} // namespace drilltest
