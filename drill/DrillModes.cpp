// Practice modes and the two resets. None of them touches the region, the
// trial length, the task and pressed-key cells or the key cells' colours.
#include "drill/ControlNames.h"
#include "drill/Drill.h"
#include "drill/ModeLayout.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace drill {
namespace {

// Maps the selector's item index to a mode: 0 is Standard, 1 TimeTrial, 2 WordProcessor. Any other
// index throws std::out_of_range before state_.Mode is assigned, so the mode and the window stay
// as they were.
ModeState modeOfItem(int itemIndex) {
    switch (itemIndex) {
    case 0:
        return ModeState::Standard;
    case 1:
        return ModeState::TimeTrial;
    case 2:
        return ModeState::WordProcessor;
    default:
        throw std::out_of_range("mode selector has no item " + std::to_string(itemIndex));
    }
}

} // namespace

void Drill::RadioGroup2Click() {
    // The mode is stored before the reset because Button5Click chooses the layout and the per-mode
    // resets from state_.Mode.
    state_.Mode = modeOfItem(window_.itemIndex(names::RadioGroup2));
    Button5Click();
}

void Drill::Button5Click() {
    state_.ElapsedSeconds = 0;
    state_.HitCount = 0;
    state_.KeyCount = 0;
    window_.setColour(names::Form1, clTeal);
    window_.setTimerEnabled(names::MMTimer1, false);
    window_.setTimerEnabled(names::MMTimer2, false);
    // Sets every layout row first; Panel1 is then overridden by RadioGroup1Click in the drill
    // modes.
    for (const ModeLayoutRow& row : kModeLayout) {
        window_.setVisible(row.control, shownInMode(row, state_.Mode));
    }
    switch (state_.Mode) {
    case ModeState::Standard:
        // StaticText59Click clears the stopwatch side, and the lines after it clear the trial
        // side, so both sets of labels read "0".
        StaticText59Click();
        state_.TrialTicks = 0;
        state_.TrialActive = false;
        window_.setCaption(names::Label14, "0");
        window_.setCaption(names::Label18, "0");
        window_.setCaption(names::StaticText61, "0");
        RadioGroup1Click();
        break;
    case ModeState::TimeTrial:
        Label7Click();
        // Key-downs now start MMTimer2 and count into Label14 instead of MMTimer1 and Label4.
        state_.TrialActive = true;
        RadioGroup1Click();
        break;
    case ModeState::WordProcessor:
        // The keyboard panel stays hidden whatever the keyboard selector says.
        state_.TrialActive = false;
        break;
    }
}

void Drill::RadioGroup1Click() {
    window_.setVisible(names::Panel1, window_.itemIndex(names::RadioGroup1) == 0);
}

// Resets only the stopwatch side; MMTimer2, TrialTicks and the window colour are left alone.
void Drill::StaticText59Click() {
    state_.ElapsedSeconds = 0;
    state_.HitCount = 0;
    state_.KeyCount = 0;
    window_.setTimerEnabled(names::MMTimer1, false);
    for (std::string_view label : {names::Label4, names::Label6, names::StaticText55,
                                   names::StaticText56, names::StaticText57}) {
        window_.setCaption(label, "0");
    }
}

// Restoring teal here is what ends a yellow time-up; TrialMinutes is kept.
void Drill::Label7Click() {
    state_.TrialTicks = 0;
    state_.ElapsedSeconds = 0;
    state_.HitCount = 0;
    state_.KeyCount = 0;
    window_.setColour(names::Form1, clTeal);
    window_.setTimerEnabled(names::MMTimer2, false);
    for (std::string_view label : {names::Label14, names::Label18, names::StaticText61}) {
        window_.setCaption(label, "0");
    }
}

} // namespace drill
