#pragma once
// A freshly built, shown and activated window over stub ports: sounds are
// recorded instead of played, the random draw is fixed, and the timer
// service only ticks when a test fires it. Each test makes its own window.
#include "platform/timers/TimerService.h"
#include "support/FakePorts.h"
#include "support/FakeTimerService.h"
#include "ui/Application.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <memory>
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
    QWidget* control(std::string_view name) const { return form->control(name); }
    template <class T> T* control(std::string_view name) const {
        return qobject_cast<T*>(form->control(name));
    }
    std::string caption(std::string_view name) const { return form->windowPort().caption(name); }
    const drill::DrillState& state() const { return form->drillState(); }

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
        QWidget* widget = form->control(name);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
};

} // namespace tonpara_test
