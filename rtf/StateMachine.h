#pragma once
// The reader's state machine: one pass over the bytes with the group state
// on an explicit stack. RtfReader.h is the public face; this is the engine.
#include "rtf/Sink.h"

#include <string_view>

namespace rtf {

// Reads `rtf`, which begins with "{\rtf", into `sink`.
void readDocument(std::string_view rtf, Sink& sink);

} // namespace rtf
