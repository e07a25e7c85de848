/*
 * Reads drill state that the window does not always show by making the drill act once and parsing
 * the captions that action writes. captionsWrittenBy is the shared core: it forces logging on,
 * marks the log's end, runs the action, collects each "caption name=text" entry after the mark,
 * then erases those entries and restores the logging flag. Most readings subtract one from the new
 * caption; trialMinutes steps back through the length cycle, and hits and region go through
 * pressTaskKey, which swaps the fake random's draw to learn the pick-list length and take slot 0.
 */
#include "DrillProbe.h"

#include "drill/RegionTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace drilltest {
namespace {

constexpr std::uint16_t kShift = 16;
// The order the minutes selector steps through, wrapping from 10 back to 1.
constexpr std::array<int, 4> kTrialMinutesCycle{1, 3, 5, 10};

// Throws when the action wrote no such caption; std::stoi also throws on text that is not a
// number.
int number(const std::map<std::string, std::string>& written, const std::string& control) {
    const auto it = written.find(control);
    if (it == written.end()) {
        throw std::logic_error("the drill did not write " + control);
    }
    return std::stoi(it->second);
}

} // namespace

DrillProbe::DrillProbe(drill::Drill& drill, tonpara_test::FakeWindow& window,
                       tonpara_test::FakeRandom& random, tonpara_test::CallLog& log)
    : drill_(drill), window_(window), random_(random), log_(log) {}

std::map<std::string, std::string>
DrillProbe::captionsWrittenBy(const std::function<void()>& action) {
    // Logging is forced on so the action's calls land in the log even when a test has switched it
    // off.
    const bool wasEnabled = std::exchange(log_.enabled, true);
    const auto mark = static_cast<std::ptrdiff_t>(log_.calls.size());
    action();
    std::map<std::string, std::string> written;
    constexpr std::string_view kCaption = "caption ";
    for (auto call = log_.calls.begin() + mark; call != log_.calls.end(); ++call) {
        if (call->starts_with(kCaption)) {
            const std::size_t equals = call->find('=');
            // insert_or_assign keeps the last write to each caption; e.g. "caption Label4=12"
            // gives key Label4 and text 12, the name running from after the prefix up to the '='.
            written.insert_or_assign(call->substr(kCaption.size(), equals - kCaption.size()),
                                     call->substr(equals + 1));
        }
    }
    // Erasing back to the mark leaves the log as the test had it.
    log_.calls.erase(log_.calls.begin() + mark, log_.calls.end());
    log_.enabled = wasEnabled;
    return written;
}

int DrillProbe::keystrokes() {
    const auto written = captionsWrittenBy([this] {
        // Code 16 is Shift, no letter, so the key-down counts without showing or marking a letter.
        std::uint16_t key = kShift;
        drill_.FormKeyDown(key);
    });
    // The count goes to the time trial's panel while a trial is on.
    return number(written, written.contains("Label14") ? "Label14" : "Label4") - 1;
}

int DrillProbe::elapsedSeconds() {
    const auto written = captionsWrittenBy([this] { drill_.MMTimer1Timer(); });
    // E.g. the tick shows 1 and 6: 60 * 1 + 6 - 1 = 65 seconds before the probe's tick.
    return 60 * number(written, "StaticText55") + number(written, "StaticText56") - 1;
}

std::map<std::string, std::string> DrillProbe::pressTaskKey(int& slots) {
    const std::string task = window_.shown("statictext47");
    if (task.size() != 1) {
        throw std::logic_error("no task key to press: \"" + task + "\"");
    }
    // The draw records its range in `slots` and picks index 0; a press that draws nothing leaves
    // slots at 0, which is read as no hit.
    auto scripted = std::exchange(random_.uniform, [&slots](int n) {
        slots = n;
        return 0;
    });
    slots = 0;
    const auto written = captionsWrittenBy([this, &task] {
        // Going through unsigned char keeps a byte above 127 from sign-extending into the 16-bit
        // code.
        std::uint16_t key = static_cast<unsigned char>(task.front());
        drill_.FormKeyDown(key);
        drill_.FormKeyUp();
    });
    // The scripted draw is put back before the check, so a throw leaves the fake random as the
    // test set it.
    random_.uniform = std::move(scripted);
    if (slots == 0) {
        throw std::logic_error("the press of the task key was not judged a hit");
    }
    return written;
}

int DrillProbe::hits() {
    int slots = 0;
    return number(pressTaskKey(slots), "StaticText57") - 1;
}

int DrillProbe::region() {
    int slots = 0;
    const auto written = pressTaskKey(slots);
    const std::string firstSlot = written.at("statictext47");
    const auto row = std::find_if(drill::kRegions.begin(), drill::kRegions.end(),
                                  [&](const drill::RegionRow& r) {
                                      // A region is known by the length of its pick list and its
                                      // first slot; if two rows matched both, find_if returns the
                                      // earlier one.
                                      return static_cast<int>(r.pickSlots.size()) == slots &&
                                             r.pickSlots.substr(0, 1) == firstSlot;
                                  });
    if (row == drill::kRegions.end()) {
        throw std::logic_error("no region draws from " + std::to_string(slots) +
                               " slots starting at " + firstSlot);
    }
    return row->region;
}

int DrillProbe::trialMinutes() {
    const int next = number(captionsWrittenBy([this] { drill_.Label15Click(); }), "Label15");
    const auto* at = std::find(kTrialMinutesCycle.begin(), kTrialMinutesCycle.end(), next);
    if (at == kTrialMinutesCycle.end()) {
        throw std::logic_error("no trial length " + std::to_string(next));
    }
    // The click shows the length after the current one, so step back one with wrap-around: 3 gives
    // 1, 1 gives 10.
    return at == kTrialMinutesCycle.begin() ? kTrialMinutesCycle.back() : *(at - 1);
}

drill::ModeState DrillProbe::mode() {
    drill_.Button5Click();
    return layoutShown();
}

drill::ModeState DrillProbe::layoutShown() const {
    // Throws when a panel's visibility was never written, as before any layout was shown.
    const auto shown = [this](const char* panel) {
        const auto it = window_.visible.find(panel);
        if (it == window_.visible.end()) {
            throw std::logic_error(std::string("no layout shown yet: ") + panel + " never set");
        }
        return it->second;
    };
    // Panel9 alone decides standard; Panel10 is looked up only when Panel9 is hidden.
    if (shown("Panel9")) {
        return drill::ModeState::Standard;
    }
    return shown("Panel10") ? drill::ModeState::TimeTrial : drill::ModeState::WordProcessor;
}

} // namespace drilltest
