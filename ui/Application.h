#pragma once
// What the application object carries before the window is made.
#include <string_view>

class QApplication;

namespace ui {

// The application's name towards the window system and the caption of
// every error box.
inline constexpr std::string_view kApplicationTitle = "Tonpara";

// Settings of Qt's that only its environment holds. Call before the
// application object is made, while the program runs a single thread.
void prepareQtEnvironment();

// Sets the application's name and title, registers the substitutes for the
// layout's font face, lets Qt's helper threads end once their work is done
// and keeps no cache of drawn pictures. Call once, before the window is
// created.
void prepareApplication(QApplication& app);

} // namespace ui
