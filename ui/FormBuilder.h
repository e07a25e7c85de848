#pragma once
// Builds the stored window: walks the stored-form table and the drill's
// key-cell table once, creating every control with its stored settings.
#include "ui/ControlMap.h"

#include <QString>
#include <string_view>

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

// The named control, or nullptr. Builds a control whose building was put off.
QWidget* findControl(const ControlMap& controls, std::string_view name);
// The named control; throws std::out_of_range for an unknown name. Builds a
// control whose building was put off.
QWidget& namedControl(const ControlMap& controls, std::string_view name);

QString fromUtf8(std::string_view text);

} // namespace ui
