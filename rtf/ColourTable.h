#pragma once
// The document's colour table (\colortbl): entries end with ';', and an entry
// without any component is the automatic colour.
#include "rtf/Sink.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rtf {

enum class ColourComponent : std::uint8_t { Red, Green, Blue };

class ColourTable {
public:
    // \red, \green or \blue of the entry being read; clamped to 0..255.
    void set(ColourComponent component, int value);
    // Text of the table: each ';' ends an entry, anything else is ignored.
    void addBytes(std::string_view bytes);

    // The colour at `index`; empty for the automatic colour or an unknown index.
    std::optional<Colour> at(int index) const;

private:
    std::vector<std::optional<Colour>> colours_;
    Colour colour_;
    bool colourSet_ = false;
};

} // namespace rtf
