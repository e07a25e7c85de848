/*
 * set fills the entry being read and each ';' reaching addBytes appends it, so the index used by
 * at counts entries in table order.
 */
#include "rtf/ColourTable.h"

#include <algorithm>

namespace rtf {

void ColourTable::set(ColourComponent component, int value) {
    // \red300 stores 255 and \red-5 stores 0.
    const auto level = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    switch (component) {
    case ColourComponent::Red:
        colour_.red = level;
        break;
    case ColourComponent::Green:
        colour_.green = level;
        break;
    case ColourComponent::Blue:
        colour_.blue = level;
        break;
    }
    colourSet_ = true;
}

void ColourTable::addBytes(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == ';') {
            // For ";\red255;" entry 0 is empty (the automatic colour) and entry 1 is red.
            colours_.push_back(colourSet_ ? std::optional<Colour>(colour_) : std::nullopt);
            colour_ = Colour{};
            colourSet_ = false;
        }
    }
}

std::optional<Colour> ColourTable::at(int index) const {
    // A negative or past-the-end index reads as the automatic colour instead of failing.
    if (index < 0 || static_cast<std::size_t>(index) >= colours_.size()) {
        return std::nullopt;
    }
    return colours_[static_cast<std::size_t>(index)];
}

} // namespace rtf
