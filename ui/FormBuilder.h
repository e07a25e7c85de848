#pragma once
// Builds the stored window: walks the stored-form table and the drill's
// key-cell table once, creating every control with its stored settings.
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class QWidget;

namespace ui {

class SharedPalettes;

// Every named control, by its stored name; "Form1" is the client surface
// that holds the window's own children.
using ControlMap = std::map<std::string, QWidget*, std::less<>>;

// Creates the controls as children of `client`, in creation order, then
// settles the stacking: within each container the surface controls (labels,
// images) lie beneath the windowed ones, each group in creation order.
// Texts, key cells and buttons take their colours from `palettes`, which
// must outlive them.
ControlMap buildStoredForm(QWidget& client, SharedPalettes& palettes);

// The named control, or nullptr.
QWidget* findControl(const ControlMap& controls, std::string_view name);
// The named control; throws std::out_of_range for an unknown name.
QWidget& namedControl(const ControlMap& controls, std::string_view name);

QString fromUtf8(std::string_view text);

} // namespace ui
