#pragma once
// How the program ends once its window has gone.
//
// The program keeps nothing: it writes no file and stores no setting. So
// once the window has been destroyed (its clocks stopped, its sound stream
// dropped, its threads joined) nothing is left whose teardown matters to
// the learner, and the teardown that is left can hang on desktop services:
// Qt's Wayland client joins an event thread that may be blocked reading the
// display, Qt's D-Bus thread may sit in a call to a frozen service, the X11
// clipboard waits up to five seconds for a clipboard manager (the program
// hands the clipboard over itself beforehand, within a bound of its own:
// ClipboardHandover.h), and a conversation with a frozen IBus runs on a
// thread of ours that nobody waits for. None of it runs.
namespace ui {

// Flushes the C library's output buffers and ends the process with
// `exitCode` at once, without destroying the application object and
// without static destructors or exit handlers. The kernel closes every
// socket and file, so every service sees the program gone.
[[noreturn]] void endProcess(int exitCode);

} // namespace ui
