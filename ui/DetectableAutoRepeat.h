#pragma once
// Held keys under X11, for the key preview (KeyPreview.h), which judges a
// key-up only once.

namespace ui {

// On X11 asks the server for detectable auto-repeat, so a held key sends
// presses only and no release until it is really let go; without it a
// repeat's release sometimes arrives unflagged, looking like a real one.
// Returns whether the server agreed; false on any other platform.
bool enableDetectableAutoRepeat();

} // namespace ui
