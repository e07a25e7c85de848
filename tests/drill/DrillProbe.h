#pragma once
// What the drill keeps but its window does not always show, found out the
// way a learner finds it: one more key, hit, tick or click, and what the
// window then shows. Every reading acts on the drill and leaves it changed,
// so a test takes its readings after everything it checks by looking, and in
// the order: keystrokes, elapsed seconds, hits, region, trial length, mode.
#include "drill/Drill.h"
#include "drill/DrillState.h"
#include "support/FakePorts.h"

#include <functional>
#include <map>
#include <string>

namespace drilltest {

class DrillProbe {
public:
    DrillProbe(drill::Drill& drill, tonpara_test::FakeWindow& window,
               tonpara_test::FakeRandom& random, tonpara_test::CallLog& log);

    // Keystrokes counted so far: a Shift key-down shows one more.
    int keystrokes();
    // Seconds on the elapsed clock: its next tick shows one more.
    int elapsedSeconds();
    // Hits counted so far: a press of the task key shows one more. Throws in
    // word-processor mode, which judges no key.
    int hits();
    // The region whose pick list the next hit draws from, told by the
    // list's length and its first slot. Throws where a hit cannot be made.
    int region();
    // The trial length in minutes: the minutes selector shows the length
    // after it. Stops a running trial.
    int trialMinutes();
    // The mode the drill's own reset lays the window out for.
    drill::ModeState mode();

    // The mode whose layout the window shows now, as the last mode switch
    // or reset left it.
    drill::ModeState layoutShown() const;

private:
    // The text `action` last wrote to each caption, read from the call log;
    // the log is left as it was.
    std::map<std::string, std::string> captionsWrittenBy(const std::function<void()>& action);
    // Presses the task key; `slots` gets the length of the pick list drawn
    // from, and the draw takes its first slot.
    std::map<std::string, std::string> pressTaskKey(int& slots);

    drill::Drill& drill_;
    tonpara_test::FakeWindow& window_;
    tonpara_test::FakeRandom& random_;
    tonpara_test::CallLog& log_;
};

} // namespace drilltest
