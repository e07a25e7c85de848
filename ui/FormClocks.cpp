#include "ui/FormClocks.h"

#include "drill/ControlNames.h"
#include "ui/HandlerBoundary.h"

#include <QMetaObject>
#include <QObject>
#include <stdexcept>
#include <string>

namespace ui {
namespace {

constexpr std::array<std::string_view, 2> kClockNames{drill::names::MMTimer1,
                                                      drill::names::MMTimer2};

} // namespace

FormClocks::FormClocks(QObject& window, HandlerBoundary& boundary, platform::TimerService& timers,
                       TickHandler onTick)
    : window_(window), boundary_(boundary), onTick_(std::move(onTick)) {
    // As a stored form makes them: the stored values first (Enabled off,
    // then the OnTimer binding), and Loaded once every component is read.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        auto* timer = new TMMTimer(&components_, timers);
        timer->SetName(std::string(kClockNames[i]));
        timer->SetEnabled(false);
        timer->SetOnTimer([this, i](platform::TComponent*) { postTick(i); });
        timers_[i] = timer;
    }
    for (TMMTimer* timer : timers_) {
        timer->Loaded();
    }
}

FormClocks::~FormClocks() {
    stopForGood();
}

void FormClocks::stopForGood() {
    // A stop waits for a callback under way, and callbacks only post; the
    // flag then closes the gate for ticks already queued.
    stoppedForGood_ = true;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        timers_[i]->SetEnabled(false);
        ++stopEpochs_[i];
    }
}

std::size_t FormClocks::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < kClockNames.size(); ++i) {
        if (kClockNames[i] == name) {
            return i;
        }
    }
    throw std::out_of_range("no timer named " + std::string(name));
}

void FormClocks::setEnabled(std::string_view name, bool enabled) {
    const std::size_t index = indexOf(name);
    TMMTimer& timer = *timers_[index];
    const bool wasEnabled = timer.Enabled();
    timer.SetEnabled(enabled);
    if (wasEnabled && !enabled) {
        // The stop has returned, so no callback of the old run is under
        // way; whatever it posted carries the old epoch.
        stopEpochs_[index].fetch_add(1, std::memory_order_acq_rel);
    }
}

void FormClocks::postTick(std::size_t index) {
    const std::uint64_t epoch = stopEpochs_[index].load(std::memory_order_acquire);
    // Never waits for the window: a stop from the window's thread waits for
    // this callback, so blocking here could deadlock.
    QMetaObject::invokeMethod(
        &window_, [this, index, epoch] { deliverTick(index, epoch); }, Qt::QueuedConnection);
}

void FormClocks::deliverTick(std::size_t index, std::uint64_t epoch) {
    // A handler part-way through (a sound, a dialog's or the error box's
    // nested loop) finishes first; the checks run when the tick is applied.
    boundary_.whenIdle([this, index, epoch] {
        if (stoppedForGood_ || !timers_[index]->Enabled() ||
            stopEpochs_[index].load(std::memory_order_acquire) != epoch) {
            return;
        }
        onTick_(index);
    });
}

} // namespace ui
