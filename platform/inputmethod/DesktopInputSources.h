#pragma once
// The IBus engines among the desktop's own input sources. GNOME keeps the
// learner's input methods in its settings (org.gnome.desktop.input-sources,
// key "sources", entries of type "ibus") and hands them to IBus itself, so
// on GNOME they are not in IBus's own configuration. Read through GSettings;
// where the schema is not installed the list is empty.
#include <string>
#include <vector>

namespace platform {

std::vector<std::string> desktopIBusEngines();

} // namespace platform
