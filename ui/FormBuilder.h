#pragma once
// Builds the stored window: walks the stored-form table and the drill's
// key-cell table once, creating every control with its stored settings.
#include "ui/ControlMap.h"

class QWidget;

namespace ui {

class SharedPalettes;

// Creates the controls as children of `client`, in creation order, then
// settles the stacking: within each container the surface controls (labels,
// images) lie beneath the windowed ones, each group in creation order.
// Texts, key cells and buttons take their colours from `palettes`, which
// must outlive them. The editor, hidden at start, is built when first looked
// up, with the stacking and tab order it would have had.
ControlMap buildStoredForm(QWidget& client, SharedPalettes& palettes);

} // namespace ui
