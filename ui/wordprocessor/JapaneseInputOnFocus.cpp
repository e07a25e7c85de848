#include "ui/wordprocessor/JapaneseInputOnFocus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QWidget>

namespace wordprocessor {
namespace {

// Long enough for the toolkit's own focus-in message to the framework to go
// first, short enough that the learner can type at once.
constexpr int kDelayMs = 50;

// Asks fcitx5 to switch on, without waiting for a reply and without
// starting it when it is not running.
void activateFcitx() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
        QStringLiteral("org.fcitx.Fcitx.Controller1"), QStringLiteral("Activate"));
    // A bus may know how to start fcitx5 on demand; switching input on must
    // not launch an input method the learner does not run.
    call.setAutoStartService(false);
    // send() discards the reply, the "no such service" error included.
    bus.send(call);
}

} // namespace

JapaneseInputOnFocus::JapaneseInputOnFocus(QWidget& target) : QObject(&target), target_(target) {
    delay_.setSingleShot(true);
    delay_.setInterval(kDelayMs);
    connect(&delay_, &QTimer::timeout, this, &JapaneseInputOnFocus::sendIfStillFocused);
}

void JapaneseInputOnFocus::requestOn() {
    // IBus switches its global engine, whichever context is focused, so it
    // need not wait; the sooner the kana mode is set, the smaller the chance
    // that the learner has begun a word the switch would throw away.
    ibus_.request();
    delay_.start();
}

void JapaneseInputOnFocus::sendIfStillFocused() {
    // A request for a widget that has lost the focus again would switch on
    // whatever input context fcitx saw last.
    if (target_.hasFocus()) {
        activateFcitx();
    }
}

} // namespace wordprocessor
