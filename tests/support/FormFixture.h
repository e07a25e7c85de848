#pragma once
// A freshly built, shown and activated window over stub ports: sounds are
// recorded instead of played, the random draw is fixed, and the timer
// service only ticks when a test fires it. Each test makes its own window.
#include "drill/ControlNames.h"
#include "drill/DrillState.h"
#include "drill/RegionTable.h"
#include "platform/timers/TimerService.h"
#include "support/FakePorts.h"
#include "support/FakeTimerService.h"
#include "support/WindowControls.h"
#include "timer/NewCtrls.h"
#include "ui/Application.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tonpara_test {

// Qt reads its environment for the pool of painting helpers on the first
// paint, which comes after this.
inline void prepareTestApplication() {
    ui::prepareQtEnvironment();
    ui::prepareApplication(*qApp);
}

struct FormFixture {
    FakeSound sound;
    FakeRandom random;
    FakeTimerService timers;
    std::unique_ptr<TForm1> form;

    // Builds and shows the window and waits for its first activation.
    bool start(platform::TimerService* service = nullptr) {
        form = std::make_unique<TForm1>(sound, random, service != nullptr ? *service : timers);
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }
    QWindow* window() const { return form->windowHandle(); }
    // The named control, found as the accessibility tree finds it (see
    // WindowControls.h), or nullptr.
    QWidget* control(std::string_view name) const { return findControl(*form, name); }
    template <class T> T* control(std::string_view name) const {
        return qobject_cast<T*>(control(name));
    }
    // Item `index` of the named selector, from the top.
    QRadioButton* item(std::string_view selector, int index) const {
        const QWidget* group = control(selector);
        return group != nullptr ? radioItem(*group, index) : nullptr;
    }
    // Chooses item `index` of the mode selector with a click: 0 standard,
    // 1 time trial, 2 word processor.
    void chooseMode(int index) const {
        QTest::mouseClick(item(drill::names::RadioGroup2, index), Qt::LeftButton);
    }

    // What a text control shows.
    std::string caption(std::string_view name) const {
        const auto* text = control<QLabel>(name);
        if (text == nullptr) {
            throw std::invalid_argument("no text control named " + std::string(name));
        }
        return text->text().toStdString();
    }
    int number(std::string_view name) const { return std::stoi(caption(name)); }

    // The drill's state as the window shows it. The practice mode is the
    // one whose panel is shown.
    drill::ModeState mode() const {
        if (!control(drill::names::Panel9)->isHidden()) {
            return drill::ModeState::Standard;
        }
        return control(drill::names::Panel10)->isHidden() ? drill::ModeState::WordProcessor
                                                            : drill::ModeState::TimeTrial;
    }
    // The region whose hint line is shown; 0 for none.
    int region() const {
        const std::string hint = caption(drill::names::StaticText51);
        const auto row = std::find_if(drill::kRegions.begin(), drill::kRegions.end(),
                                      [&hint](const auto& r) { return r.hint == hint; });
        return row != drill::kRegions.end() ? row->region : 0;
    }
    // Keystrokes and hits as the current mode's panel counts them.
    int keystrokes() const {
        return number(mode() == drill::ModeState::TimeTrial ? drill::names::Label14
                                                            : drill::names::Label4);
    }
    int hits() const {
        return number(mode() == drill::ModeState::TimeTrial ? drill::names::StaticText61
                                                            : drill::names::StaticText57);
    }
    // The standard clock's minutes and seconds, in seconds.
    int elapsedSeconds() const {
        return 60 * number(drill::names::StaticText55) + number(drill::names::StaticText56);
    }

    // The named clock ("MMTimer1", "MMTimer2") while it has a running
    // platform timer, else nullptr.
    const TMMTimer* runningClock(std::string_view clock) const {
        for (const void* user : timers.runningUsers()) {
            const auto* timer = static_cast<const TMMTimer*>(user);
            if (timer->Name() == clock) {
                return timer;
            }
        }
        return nullptr;
    }
    bool running(std::string_view clock) const { return runningClock(clock) != nullptr; }
    // One period of the named clock passes, as the timer service's thread
    // would report it: the tick is queued for the window. False when the
    // clock is not running.
    bool tick(std::string_view clock) {
        const TMMTimer* timer = runningClock(clock);
        return timer != nullptr && timers.fire(timer);
    }

    // Real key events into the window: through its QWindow, as the
    // platform delivers them.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyPress(window(), key, modifiers);
    }
    void release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyRelease(window(), key, modifiers);
    }
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(window(), key, modifiers);
    }
    // A click in the middle of the named control.
    void click(std::string_view name) const {
        QWidget* widget = control(name);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
};

} // namespace tonpara_test
