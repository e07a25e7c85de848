#include "ui/ClipboardHandover.h"

#include <QClipboard>
#include <QGuiApplication>

#if TONPARA_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEventLoop>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>
#endif

namespace ui {

#if TONPARA_HAVE_XCB
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// Sees the manager's answer to our request among the events Qt reads, and
// ends the wait for it. Every other event goes on to Qt, whose clipboard
// answers the manager's requests for the data meanwhile.
class SaveAnswer final : public QAbstractNativeEventFilter {
public:
    SaveAnswer(xcb_window_t requestor, xcb_atom_t manager, QEventLoop& wait)
        : requestor_(requestor), manager_(manager), wait_(wait) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event another client sent, as the manager
        // sends its answer.
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
            return false;
        }
        const auto* answer = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (answer->requestor != requestor_ || answer->selection != manager_) {
            return false;
        }
        wait_.quit();
        return true;
    }

private:
    xcb_window_t requestor_;
    xcb_atom_t manager_;
    QEventLoop& wait_;
};

xcb_atom_t atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* connection, std::string_view name) {
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
}

// Qt's connection to the X server while the program owns the clipboard or
// the primary selection there; null otherwise.
xcb_connection_t* connectionOfOwner() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard() && !clipboard->ownsSelection()) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

struct SaveAtoms {
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_atom_t save = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
};

SaveAtoms saveAtoms(xcb_connection_t* connection) {
    const auto manager = askAtom(connection, "CLIPBOARD_MANAGER");
    const auto save = askAtom(connection, "SAVE_TARGETS");
    const auto property = askAtom(connection, "TONPARA_CLIPBOARD_SAVED");
    return {atom(connection, manager), atom(connection, save), atom(connection, property)};
}

bool managerRunning(xcb_connection_t* connection, xcb_atom_t manager) {
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, manager),
                                      nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// A window of our own to receive the answer: fresh, so it carries no list
// of targets in the request's property, which tells the manager to save
// every target the clipboard offers. Never shown; the process's end
// removes it.
xcb_window_t requestorWindow(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return XCB_WINDOW_NONE;
    }
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

} // namespace
#endif

void handOverClipboard(std::chrono::milliseconds bound) {
#if TONPARA_HAVE_XCB
    xcb_connection_t* connection = connectionOfOwner();
    if (connection == nullptr) {
        return;
    }
    const SaveAtoms atoms = saveAtoms(connection);
    if (atoms.manager == XCB_ATOM_NONE || atoms.save == XCB_ATOM_NONE ||
        atoms.property == XCB_ATOM_NONE || !managerRunning(connection, atoms.manager)) {
        return;
    }
    const xcb_window_t requestor = requestorWindow(connection);
    if (requestor == XCB_WINDOW_NONE) {
        return;
    }
    QEventLoop wait;
    SaveAnswer answer(requestor, atoms.manager, wait);
    qGuiApp->installNativeEventFilter(&answer);
    xcb_convert_selection(connection, requestor, atoms.manager, atoms.save, atoms.property,
                          XCB_CURRENT_TIME);
    xcb_flush(connection);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    deadline.start(bound);
    wait.exec();
    qGuiApp->removeNativeEventFilter(&answer);
#else
    static_cast<void>(bound);
#endif
}

} // namespace ui
