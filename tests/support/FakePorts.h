#pragma once
// Recording stand-ins for the drill's three ports. Given one call log to
// share, they let a test check the order in which a handler reaches the
// window, the sound and the random generator; without one they only record.
#include "drill/Colour.h"
#include "drill/Ports.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tonpara_test {

struct CallLog {
    bool enabled = true;
    std::vector<std::string> calls;
    // Builds the entry only while recording, so long runs stay cheap.
    template <class... Parts> void add(const Parts&... parts) {
        if (enabled) {
            calls.push_back((std::string() + ... + std::string(parts)));
        }
    }
};

std::string colourName(drill::Colour c);

// Stands for EMMTimerError: the drill must let whatever a port throws pass
// through unchanged, so the test only needs a type of its own to recognise.
class FakeTimerError : public std::runtime_error {
public:
    FakeTimerError() : std::runtime_error("No timer available") {}
};

class FakeWindow : public drill::WindowPort {
public:
    explicit FakeWindow(CallLog& log);

    void setCaption(std::string_view control, std::string_view text) override;
    std::string caption(std::string_view control) const override;
    void setColour(std::string_view control, drill::Colour colour) override;
    void setFontColour(std::string_view keyCell, drill::Colour colour) override;
    void setVisible(std::string_view control, bool shown) override;
    int itemIndex(std::string_view selector) const override;
    void setTimerEnabled(std::string_view timer, bool enabled) override;
    void paintPendingNow() override;

    // What the window shows now; "" for a control never written.
    std::string shown(std::string_view control) const;
    bool timerOn(std::string_view timer) const;

    std::map<std::string, std::string, std::less<>> captions;
    std::map<std::string, drill::Colour, std::less<>> colours;
    std::map<std::string, drill::Colour, std::less<>> fontColours;
    std::map<std::string, bool, std::less<>> visible;
    std::map<std::string, int, std::less<>> itemIndices{{"RadioGroup1", 0}, {"RadioGroup2", 0}};
    std::map<std::string, bool, std::less<>> timers{{"MMTimer1", false}, {"MMTimer2", false}};
    // Timers whose start fails. Like the real component, a failed start still
    // leaves the timer counted as enabled, so the next enable does nothing.
    std::set<std::string, std::less<>> failingTimers;

private:
    CallLog& log_;
};

class FakeSound : public drill::SoundPort {
public:
    FakeSound() = default;
    explicit FakeSound(CallLog& log) : log_(&log) {}
    void playSync(std::string_view fileName) override;

    std::vector<std::string> played;
    // Runs while the sound "plays", as if the sound took time: to look at
    // the drill, or to make things happen, at that moment.
    std::function<void()> onPlay;

private:
    CallLog* log_ = nullptr;
};

// Hands out scripted numbers, then 0; or, once `uniform` is set, draws from a
// real uniform generator.
class FakeRandom : public drill::RandomPort {
public:
    FakeRandom() = default;
    explicit FakeRandom(CallLog& log) : log_(&log) {}
    void reseedFromTimeOfDay() override;
    int draw(int n) override;

    std::deque<int> script;
    std::function<int(int)> uniform;
    int reseeds = 0;

private:
    CallLog* log_ = nullptr;
};

} // namespace tonpara_test
