#pragma once
// Switches the desktop's Japanese input method on for a widget that has just
// received the keyboard focus. Qt has no call for this, so it goes to the
// input-method frameworks over D-Bus.
//
// fcitx5 is asked through its controller (org.fcitx.Fcitx5 /controller,
// Controller1.Activate). The call acts on the input context that fcitx saw
// focused last, so it is sent only once the focus-in has had time to reach
// fcitx, and only if the widget still has the focus then.
//
// IBus is asked at once, through its own bus and off the window's thread
// (platform/inputmethod/IBusConversationRunner.h): a Japanese engine among
// the learner's configured ones becomes the engine in use, in its kana mode.
// Where none is configured, IBus is left alone.
//
// Without a session bus or IBus, or without fcitx5 on the bus, nothing
// happens and nothing is printed. Nothing here ever switches the input
// method off.
#include "platform/inputmethod/IBusConversationRunner.h"

#include <QObject>
#include <QTimer>

class QWidget;

namespace wordprocessor {

class JapaneseInputOnFocus : public QObject {
    Q_OBJECT
public:
    explicit JapaneseInputOnFocus(QWidget& target);

    // Called from the target's focus-in: IBus is asked now, fcitx5 a moment
    // later.
    void requestOn();

private:
    void sendIfStillFocused();

    QWidget& target_;
    QTimer delay_;
    platform::IBusConversationRunner ibus_;
};

} // namespace wordprocessor
