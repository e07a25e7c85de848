#pragma once
// The stored form's event bindings: which click runs which handler.
#include "ui/ControlMap.h"

#include <functional>

class QObject;

namespace drill {
class Drill;
}

namespace wordprocessor {
class WordProcessorPane;
}

namespace ui {

// Runs one handler on the window's thread, through the handler boundary.
using HandlerRunner = std::function<void(std::function<void()> handler)>;

// The word-processor pane, made on first use.
using PaneAccess = std::function<wordprocessor::WordProcessorPane&()>;

// Connects each bound control's click (a selector: its change of selection)
// to its handler, run through `run`. `context` ends the connections.
void bindStoredEvents(const ControlMap& controls, QObject& context, drill::Drill& drill,
                      PaneAccess pane, HandlerRunner run);

} // namespace ui
