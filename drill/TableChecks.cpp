// Compile-time checks that the tables agree with each other, so a typo in one
// row fails the build instead of a drill session.
#include "drill/FingerColours.h"
#include "drill/KeyCells.h"
#include "drill/MarkClearOrder.h"
#include "drill/RegionTable.h"

#include <algorithm>
#include <cstddef>

namespace drill {
namespace {

constexpr bool everyLetterHasItsCell() {
    for (int code = 'A'; code <= 'Z'; ++code) {
        const std::size_t i = letterCellIndex(code);
        if (i == kNoKeyCell || kKeyCells[i].caption.size() != 1 ||
            kKeyCells[i].caption[0] != code) {
            return false;
        }
    }
    return std::count_if(kKeyCells.begin(), kKeyCells.end(),
                         [](const KeyCell& c) { return c.keyCode != 0; }) == 26;
}
static_assert(everyLetterHasItsCell());

constexpr bool clearOrderNamesEachLetterOnce() {
    if (kMarkClearOrder.size() != 26) {
        return false;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (std::count(kMarkClearOrder.begin(), kMarkClearOrder.end(), letter) != 1) {
            return false;
        }
    }
    return true;
}
static_assert(clearOrderNamesEachLetterOnce());

// The key-cell table repeats each key's finger colour so the window can
// build a cell from its row alone; the finger table is the one source.
constexpr bool keyCellsWearTheirFingersColour() {
    return std::all_of(kKeyCells.begin(), kKeyCells.end(), [](const KeyCell& cell) {
        if (cell.caption.empty()) {
            return true;
        }
        const auto finger = std::find_if(
            kFingerColours.begin(), kFingerColours.end(), [&cell](const FingerColour& f) {
                return f.letterKeys.find(cell.caption[0]) != std::string_view::npos ||
                       f.hiddenKeys.find(cell.caption[0]) != std::string_view::npos;
            });
        return finger != kFingerColours.end() && finger->colour == cell.colour;
    });
}
static_assert(keyCellsWearTheirFingersColour());

constexpr bool pickListsHoldOnlyLetters() {
    return std::all_of(kRegions.begin(), kRegions.end(), [](const RegionRow& r) {
        return !r.pickSlots.empty() &&
               std::all_of(r.pickSlots.begin(), r.pickSlots.end(),
                           [](char c) { return letterCellIndex(c) != kNoKeyCell; });
    });
}
static_assert(pickListsHoldOnlyLetters());

constexpr bool regionFramesAreFramePanels() {
    return std::all_of(kRegions.begin(), kRegions.end(), [](const RegionRow& r) {
        return std::all_of(r.frames.begin(), r.frames.end(), [](const RegionFrame& f) {
            return std::find(kRegionFramePanels.begin(), kRegionFramePanels.end(), f.panel) !=
                   kRegionFramePanels.end();
        });
    });
}
static_assert(regionFramesAreFramePanels());

} // namespace
} // namespace drill
