#pragma once
// What the learner copied out of the program, kept past its end.
//
// On X11 a copied text lives in the program that owns the selection, and
// goes with it. A desktop's clipboard manager keeps it if asked to before
// the owner goes (the ClipboardManager convention: a request to convert the
// CLIPBOARD_MANAGER selection to SAVE_TARGETS, which the manager answers
// once it has fetched and taken over the clipboard). Qt asks in its own
// teardown, which the program skips (ProcessEnd.h), so the program asks
// itself.
//
// On Wayland nothing is asked: the compositor drops a selection with the
// client that offered it, and a manager that keeps selections there copies
// each one as it changes, without being asked.
#include <chrono>

namespace ui {

// How long the handover may hold the close. The close's other wait is a
// sound caught by a stalled sound server, which the close click waits
// behind (at most the sound's length and a quarter of a second); with this
// the two stay well within a second on a busy machine. A local manager
// answers in a few milliseconds.
inline constexpr std::chrono::milliseconds kClipboardHandoverBound{300};

// Once the window has gone and before the process ends: if the program owns
// the clipboard or the primary selection on X11 and a clipboard manager is
// running, asks it to save the clipboard and runs the event loop, so that
// Qt answers the manager's requests for the data, until the manager reports
// it saved or `bound` has passed. Returns at once anywhere else.
void handOverClipboard(std::chrono::milliseconds bound = kClipboardHandoverBound);

} // namespace ui
