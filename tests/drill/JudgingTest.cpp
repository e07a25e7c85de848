// Key-down and release over a recording window: what a sequence of keys
// leaves on screen, and the order in which each handler does its steps.
#include "DrillFixture.h"
#include "drill/KeyCells.h"
#include "drill/MarkClearOrder.h"

#include <gmock/gmock.h>
#include <ostream>
#include <sstream>

namespace drilltest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One scripted run: the mode selector item to switch to, the key script, the draws the fake random
// hands out, and what must be on screen and played afterwards.
struct JudgingCase {
    const char* name;
    // 0 standard, 1 time trial, 2 word processor, as ModeName names them.
    int modeItem;
    // Space-separated: "dR" key-down of a letter, "d16" key-down of a code,
    // "u" a release, "reset" the standard reset.
    const char* script;
    // Handed out in order, one per draw; the test checks that every one was used.
    std::vector<int> draws;
    // Expected on Label14 in a time trial and on Label4 otherwise.
    std::int32_t keyCount;
    std::int32_t hitCount;
    // File names in the order played.
    std::vector<std::string> sounds;
    // taskKey is the expected statictext47, the letter to type; pressedKey is the expected
    // statictext50, the last letter shown.
    const char* taskKey;
    const char* pressedKey;
    // Label6, whole percent.
    const char* accuracy;
};

void PrintTo(const JudgingCase& c, std::ostream* os) {
    *os << c.name;
}

class Judging : public DrillFixture, public ::testing::WithParamInterface<JudgingCase> {
protected:
    // Tokens: "u" releases, "reset" clicks StaticText59, a two-character "d" token presses that
    // letter, and any other token is read as one character then a decimal code, e.g. "d16" is a
    // key-down of code 16.
    void run(const char* script) {
        std::istringstream steps(script);
        for (std::string step; steps >> step;) {
            if (step == "u") {
                keyUp();
            } else if (step == "reset") {
                drill_.StaticText59Click();
            } else if (step.size() == 2 && step[0] == 'd') {
                keyDown(step[1]);
            } else {
                keyDown(static_cast<std::uint16_t>(std::stoi(step.substr(1))));
            }
        }
    }
};

// Index-finger slots: 0 R, 2 F, 3 G, 5 B.
const JudgingCase kJudgingCases[] = {
    {"HitOnTheTaskKey", 0, "dR u", {3}, 1, 1, {"ok.wav"}, "G", "R", "100"},
    {"MissKeepsTheTaskKey", 0, "dF u", {}, 1, 0, {"mis.wav"}, "R", "F", "0"},
    {"ShiftBeforeAnyLetterIsAMiss", 0, "d16 u", {}, 1, 0, {"mis.wav"}, "R", "", "0"},
    {"NonLetterReleaseJudgesTheLastLetterMiss",
     0,
     "dF u d16 u",
     {},
     2,
     0,
     {"mis.wav", "mis.wav"},
     "R",
     "F",
     "0"},
    {"NonLetterReleaseAfterRedrawOfSameLetterIsAHit",
     0,
     "dR u d16 u",
     {0, 3},
     2,
     2,
     {"ok.wav", "ok.wav"},
     "G",
     "R",
     "100"},
    {"OverlappingLettersJudgeTheLaterOneTwice",
     0,
     "dF dR u u",
     {2},
     2,
     1,
     {"ok.wav", "mis.wav"},
     "F",
     "R",
     "50"},
    {"ReleaseWithoutItsKeyDownCanOutnumberKeystrokes",
     0,
     "dR u u",
     {0, 0},
     1,
     2,
     {"ok.wav", "ok.wav"},
     "R",
     "R",
     "200"},
    {"AutoRepeatCountsEveryKeyDownAndJudgesOnce",
     0,
     "dR dR dR dR dR dR dR dR dR dR u",
     {},
     10,
     1,
     {"ok.wav"},
     "R",
     "R",
     "10"},
    {"HitAfterResetWithKeyHeldKeepsAccuracyAndDraws",
     0,
     "dR reset u",
     {5},
     0,
     1,
     {"ok.wav"},
     "B",
     "R",
     "0"},
    {"TimeTrialJudgesAsStandard", 1, "dR u", {2}, 1, 1, {"ok.wav"}, "F", "R", "100"},
    {"WordProcessorCountsButNeverJudges", 2, "dR u d16 u", {}, 2, 0, {}, "R", "", "0"},
};

// E.g. "dF dR u u" with draw 2: the first release judges the later letter R against task R, a hit
// that draws slot 2, F; the second judges R again against F, a miss; 1 hit in 2 keys shows 50.
TEST_P(Judging, LeavesCountersCellsAndSounds) {
    const JudgingCase& c = GetParam();
    // The fixture already stands in standard mode, so only the other items switch.
    if (c.modeItem != 0) {
        switchMode(c.modeItem);
    }
    random_.script.assign(c.draws.begin(), c.draws.end());
    run(c.script);

    const bool wordProcessor = c.modeItem == 2;
    EXPECT_EQ(sound_.played, c.sounds);
    EXPECT_EQ(shown("statictext47"), c.taskKey);
    EXPECT_EQ(shown("statictext50"), c.pressedKey);
    EXPECT_EQ(shown("Label6"), c.accuracy);
    // Both hit captions must show the same count.
    const std::string hits = std::to_string(c.hitCount);
    EXPECT_EQ(shown("StaticText57"), hits);
    EXPECT_EQ(shown("StaticText61"), hits);
    // The time trial writes its keystroke count to its own panel.
    EXPECT_EQ(shown(c.modeItem == 1 ? "Label14" : "Label4"), std::to_string(c.keyCount));
    EXPECT_TRUE(random_.script.empty()) << "every scripted draw should have been used";

    // Probe readings come last, keystrokes before hits, since each one changes the drill.
    EXPECT_EQ(probe_.keystrokes(), c.keyCount);
    // Word-processor mode judges no key, so the hit probe would throw there.
    if (!wordProcessor) {
        EXPECT_EQ(probe_.hits(), c.hitCount);
    }
}

INSTANTIATE_TEST_SUITE_P(Drill, Judging, ::testing::ValuesIn(kJudgingCases), CaseName());

// F's cell is statictext28; its font goes to clNone while the key is held.
TEST_F(DrillFixture, KeyDownCountsStartsTheClockThenShowsAndMarksTheLetter) {
    keyDown('F');
    EXPECT_THAT(log_.calls, ElementsAre("timer MMTimer1=on", "caption Label4=1",
                                        "caption statictext50=F", "font statictext28=clNone"));
}

// None of these codes lies in 65..90, the capital letters, so each key-down only counts: five
// codes, Label4 shows 5.
TEST_F(DrillFixture, KeyDownOfANonLetterOnlyCountsAndStartsTheClock) {
    for (std::uint16_t code : {std::uint16_t{16}, std::uint16_t{64}, std::uint16_t{91},
                               std::uint16_t{97}, std::uint16_t{0xFFFF}}) {
        keyDown(code);
    }
    EXPECT_EQ(shown("Label4"), "5");
    for (const std::string& call : log_.calls) {
        EXPECT_TRUE(call.starts_with("timer MMTimer1=") || call.starts_with("caption Label4="))
            << call;
    }
}

// The F and J cells are statictext28 and statictext31.
TEST_F(DrillFixture, FAndJHeldTogetherAreBothMarkedAndTheFirstReleaseClearsBoth) {
    keyDown('F');
    keyDown('J');
    EXPECT_EQ(window_.fontColours.at("statictext28"), drill::clNone);
    EXPECT_EQ(window_.fontColours.at("statictext31"), drill::clNone);
    keyUp();
    // One release sets every cell that has a key code back to black and writes no font to any cell
    // whose key code is 0.
    for (const drill::KeyCell& cell : drill::keyCells()) {
        if (cell.keyCode != 0) {
            EXPECT_EQ(window_.fontColours.at(std::string(cell.name)), drill::clBlack) << cell.name;
        } else {
            EXPECT_FALSE(window_.fontColours.contains(cell.name)) << cell.name;
        }
    }
}

// The font writes one release makes to clear the marks, one per letter in kMarkClearOrder's order.
std::vector<std::string> clearMarksCalls() {
    std::vector<std::string> calls;
    for (char letter : drill::kMarkClearOrder) {
        calls.push_back("font " + std::string(letterCell(letter).name) + "=clBlack");
    }
    return calls;
}

// Two key-downs of R, then a release with draw 5, slot B: the fake sound reads the hit caption
// while playing, and "0" there shows the count is written after the sound; 1 hit in 2 keystrokes
// gives 50.
TEST_F(DrillFixture, HitStepsRunInOrderWithTheSoundBeforeAnyCounter) {
    std::string hitLabelDuringSound;
    sound_.onPlay = [&] { hitLabelDuringSound = shown("StaticText57"); };
    keyDown('R');
    keyDown('R');
    log_.calls.clear();
    random_.script = {5};
    keyUp();

    std::vector<std::string> expected{"reseed"};
    const auto clear = clearMarksCalls();
    expected.insert(expected.end(), clear.begin(), clear.end());
    // After reseeding and clearing, the release reads the task and pressed letters, plays, writes
    // both hit captions and the accuracy, then draws and shows the new task.
    expected.insert(expected.end(), {"read statictext47", "read statictext50", "play ok.wav",
                                     "caption StaticText57=1", "caption StaticText61=1",
                                     "caption Label6=50", "draw 13", "caption statictext47=B"});
    EXPECT_THAT(log_.calls, ElementsAreArray(expected));
    EXPECT_EQ(hitLabelDuringSound, "0");
}

TEST_F(DrillFixture, MissReseedsClearsThenPlaysTheMissSoundOnly) {
    keyDown('F');
    log_.calls.clear();
    keyUp();
    std::vector<std::string> expected{"reseed"};
    const auto clear = clearMarksCalls();
    expected.insert(expected.end(), clear.begin(), clear.end());
    // A miss ends at the sound: no counter, accuracy or draw is written.
    expected.insert(expected.end(), {"read statictext47", "read statictext50", "play mis.wav"});
    EXPECT_THAT(log_.calls, ElementsAreArray(expected));
}

TEST_F(DrillFixture, WordProcessorReleaseReseedsAndClearsButDoesNotJudge) {
    switchMode(2);
    keyDown('R');
    EXPECT_EQ(shown("statictext50"), "") << "no letter is shown in word-processor mode";
    // statictext16, R's cell, stays unmarked.
    EXPECT_FALSE(window_.fontColours.contains("statictext16"));
    log_.calls.clear();
    // The release still reseeds and clears, but reads no letters and plays nothing.
    keyUp();
    std::vector<std::string> expected{"reseed"};
    const auto clear = clearMarksCalls();
    expected.insert(expected.end(), clear.begin(), clear.end());
    EXPECT_THAT(log_.calls, ElementsAreArray(expected));
}

TEST_F(DrillFixture, TimeTrialKeyDownStartsTheCountdownAndWritesItsOwnLabel) {
    switchMode(1);
    log_.calls.clear();
    keyDown('R');
    // R's cell is statictext16; the countdown starts and Label14 counts in place of the elapsed
    // clock and Label4.
    EXPECT_THAT(log_.calls, ElementsAre("timer MMTimer2=on", "caption Label14=1",
                                        "caption statictext50=R", "font statictext16=clNone"));
    EXPECT_FALSE(window_.timerOn("MMTimer1"));
}

TEST_F(DrillFixture, EveryReleaseReseedsOnceWhateverItJudges) {
    keyDown('R');
    keyUp();
    keyDown('F');
    keyUp();
    switchMode(2);
    // The third release, in word-processor mode, plays nothing yet still reseeds: three reseeds,
    // two sounds.
    keyUp();
    EXPECT_THAT(sound_.played, ElementsAre("ok.wav", "mis.wav"));
    EXPECT_EQ(random_.reseeds, 3);
}

// A clock that cannot start ends the key-down after the count; the error
// reaches the caller as the port threw it.
class TimerFailure : public DrillFixture, public ::testing::WithParamInterface<int> {};

// Item 0 runs standard mode with its elapsed clock, item 1 the time trial with its countdown; the
// fake window throws when told to start a timer listed in failingTimers.
TEST_P(TimerFailure, PropagatesUnchangedAfterTheCountAndLaterKeysRunInFull) {
    const bool trial = GetParam() == 1;
    if (trial) {
        switchMode(1);
    }
    const char* timer = trial ? "MMTimer2" : "MMTimer1";
    const char* keyLabel = trial ? "Label14" : "Label4";
    window_.failingTimers.insert(timer);
    log_.calls.clear();

    std::uint16_t key = 'F';
    try {
        drill_.FormKeyDown(key);
        FAIL() << "the timer error was swallowed";
    } catch (const FakeTimerError& e) {
        EXPECT_STREQ(e.what(), "No timer available");
    }
    // Starting the timer is the only call made before the throw.
    EXPECT_THAT(log_.calls, ElementsAre(std::string("timer ") + timer + "=on"));
    // The label still shows 0 and no letter appears: the count went up before the throw, but its
    // caption is written after the timer start.
    EXPECT_EQ(shown(keyLabel), "0");
    EXPECT_EQ(shown("statictext50"), "");

    // Its release is judged as usual: "" against "R" is a miss.
    keyUp();
    EXPECT_THAT(sound_.played, ElementsAre("mis.wav"));

    // The timer counts as enabled now, so the next key-down runs every step.
    keyDown('R');
    EXPECT_EQ(shown(keyLabel), "2") << "the key-down that failed was counted";
    EXPECT_EQ(shown("statictext50"), "R");
}

INSTANTIATE_TEST_SUITE_P(Drill, TimerFailure, ::testing::Values(0, 1), ModeName());

// A drill of its own, since the fixture's drill is already activated; this checks what the very
// first activation writes.
TEST_F(DrillFixture, FirstActivationHidesTheEditorThenSelectsTheIndexRegion) {
    CallLog log;
    FakeWindow window(log);
    FakeSound sound(log);
    FakeRandom random(log);
    drill::Drill fresh(window, sound, random);
    DrillProbe probe(fresh, window, random, log);
    fresh.FormActivate();
    ASSERT_FALSE(log.calls.empty());
    // Hiding RichEdit1 is the first call of the first activation.
    EXPECT_EQ(log.calls.front(), "visible RichEdit1=0");
    EXPECT_EQ(window.shown("statictext47"), "R");
    EXPECT_FALSE(window.timerOn("MMTimer1"));
    EXPECT_FALSE(window.timerOn("MMTimer2"));
    EXPECT_THAT(sound.played, IsEmpty());
    // Activation sets no window colour, starts no clock and plays no sound.
    EXPECT_FALSE(window.colours.contains("Form1"));

    // Probe readings follow the header's order, region before trial length before mode, since each
    // acts on the drill.
    EXPECT_EQ(probe.region(), 4);
    EXPECT_EQ(probe.trialMinutes(), 1);
    EXPECT_EQ(probe.mode(), drill::ModeState::Standard);
}

} // namespace
} // namespace drilltest
