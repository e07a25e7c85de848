/*
 * Linear lookups over the region table: regionRow finds a row by its number and throws
 * std::out_of_range when none matches. frameColour gives a panel its region's colour, or
 * clBtnFace.
 */
#include "drill/RegionTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace drill {

const RegionRow& regionRow(int region) {
    const auto* found = std::find_if(kRegions.begin(), kRegions.end(),
                                     [region](const RegionRow& r) { return r.region == region; });
    if (found == kRegions.end()) {
        throw std::out_of_range("no finger region " + std::to_string(region));
    }
    return *found;
}

Colour frameColour(const RegionRow& region, std::string_view panel) {
    const auto own = std::find_if(region.frames.begin(), region.frames.end(),
                                  [panel](const RegionFrame& f) { return f.panel == panel; });
    // Example: region 4 gives Panel8 clFuchsia and Panel4 clBtnFace.
    return own == region.frames.end() ? clBtnFace : own->colour;
}

} // namespace drill
