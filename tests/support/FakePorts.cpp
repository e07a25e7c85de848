/*
 * Implements the recording fakes. Each port call adds an entry to the shared CallLog, or to the
 * optional one for sound and random, then stores its effect in public maps and lists that tests
 * inspect. colourName turns colours into readable names for those log entries.
 */
#include "support/FakePorts.h"

#include <array>
#include <cstdio>
#include <utility>

namespace tonpara_test {

// Known colours map to their constant names; any other value is written as "0x" followed by eight
// uppercase hex digits.
std::string colourName(drill::Colour c) {
    using namespace drill;
    static constexpr std::array<std::pair<Colour, const char*>, 14> kNames{{
        {clBlack, "clBlack"},
        {clMaroon, "clMaroon"},
        {clGreen, "clGreen"},
        {clOlive, "clOlive"},
        {clTeal, "clTeal"},
        {clRed, "clRed"},
        {clLime, "clLime"},
        {clYellow, "clYellow"},
        {clFuchsia, "clFuchsia"},
        {clWhite, "clWhite"},
        {clBtnFace, "clBtnFace"},
        {clWindow, "clWindow"},
        {clWindowText, "clWindowText"},
        {clNone, "clNone"},
    }};
    for (const auto& [colour, name] : kNames) {
        if (colour == c) {
            return name;
        }
    }
    // Sixteen bytes hold "0x", eight digits and the terminating NUL.
    std::array<char, 16> hex{};
    std::snprintf(hex.data(), hex.size(), "0x%08X", c);
    return hex.data();
}

FakeWindow::FakeWindow(CallLog& log) : log_(log) {}

void FakeWindow::setCaption(std::string_view control, std::string_view text) {
    log_.add("caption ", control, "=", text);
    captions.insert_or_assign(std::string(control), std::string(text));
}

std::string FakeWindow::caption(std::string_view control) const {
    log_.add("read ", control);
    return shown(control);
}

void FakeWindow::setColour(std::string_view control, drill::Colour colour) {
    // This check skips building the colour name while logging is off, because add's arguments are
    // evaluated before add tests enabled.
    if (log_.enabled) {
        log_.add("colour ", control, "=", colourName(colour));
    }
    colours.insert_or_assign(std::string(control), colour);
}

void FakeWindow::setFontColour(std::string_view keyCell, drill::Colour colour) {
    if (log_.enabled) {
        log_.add("font ", keyCell, "=", colourName(colour));
    }
    fontColours.insert_or_assign(std::string(keyCell), colour);
}

void FakeWindow::setVisible(std::string_view control, bool isShown) {
    log_.add("visible ", control, "=", isShown ? "1" : "0");
    visible.insert_or_assign(std::string(control), isShown);
}

int FakeWindow::itemIndex(std::string_view selector) const {
    log_.add("index ", selector);
    // at throws std::out_of_range for a selector with no seeded entry; only RadioGroup1 and
    // RadioGroup2 start out present.
    return itemIndices.at(std::string(selector));
}

void FakeWindow::setTimerEnabled(std::string_view timer, bool enabled) {
    log_.add("timer ", timer, "=", enabled ? "on" : "off");
    // at throws for a timer name outside the seeded MMTimer1 and MMTimer2.
    bool& on = timers.at(std::string(timer));
    // Setting a timer to its current state does nothing, so a failed timer that already counts as
    // on never throws a second time.
    if (on == enabled) {
        return;
    }
    // The new state is stored before the throw, which leaves a failed start counted as enabled.
    on = enabled;
    if (enabled && failingTimers.contains(timer)) {
        throw FakeTimerError();
    }
}

void FakeWindow::paintPendingNow() {
    log_.add("paint");
}

std::string FakeWindow::shown(std::string_view control) const {
    // find takes the string_view directly because the map uses std::less<>, so no temporary string
    // is built.
    const auto it = captions.find(control);
    return it == captions.end() ? std::string() : it->second;
}

bool FakeWindow::timerOn(std::string_view timer) const {
    return timers.at(std::string(timer));
}

void FakeSound::playSync(std::string_view fileName) {
    if (log_ != nullptr) {
        log_->add("play ", fileName);
    }
    played.emplace_back(fileName);
    // The hook runs after the file is recorded, so it already sees the file in played.
    if (onPlay) {
        onPlay();
    }
}

void FakeRandom::reseedFromTimeOfDay() {
    if (log_ != nullptr) {
        log_->add("reseed");
    }
    ++reseeds;
}

int FakeRandom::draw(int n) {
    if (log_ != nullptr && log_->enabled) {
        log_->add("draw ", std::to_string(n));
    }
    // A set uniform generator takes precedence over any remaining script.
    if (uniform) {
        return uniform(n);
    }
    if (script.empty()) {
        return 0;
    }
    const int k = script.front();
    script.pop_front();
    return k;
}

} // namespace tonpara_test
