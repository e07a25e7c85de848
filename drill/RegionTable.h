#pragma once
// The five finger regions: what choosing one writes into the window, and the
// pick list a hit draws the next task key from while it is current.
//
// The draw picks a pick-list slot by position with equal odds, so a letter
// standing in two slots comes up twice as often: each list deliberately has
// one slot more than its region has letters, and the order of the slots is
// part of the behaviour.
#include "drill/Colour.h"
#include "drill/ControlNames.h"

#include <array>
#include <span>
#include <string_view>

namespace drill {

struct RegionFrame {
    std::string_view panel;
    Colour colour;
};

struct RegionRow {
    int region;
    // UTF-8 text of the region hint line names::StaticText51.
    std::string_view hint;
    // Empty: choosing the region leaves the task cell as it is.
    std::string_view firstTaskKey;
    // The region's frame panels (the index fingers have two halves).
    std::span<const RegionFrame> frames;
    // One capital letter per slot, slot 0 first.
    std::string_view pickSlots;
};

// Every frame panel, in the order choosing a region colours them.
inline constexpr std::array<std::string_view, 6> kRegionFramePanels{
    names::Panel4, names::Panel3, names::Panel2, names::Panel7, names::Panel8, names::Panel5};

namespace regionframes {
inline constexpr std::array<RegionFrame, 1> kLittle{{{names::Panel4, clRed}}};
inline constexpr std::array<RegionFrame, 1> kRing{{{names::Panel3, clOlive}}};
inline constexpr std::array<RegionFrame, 1> kMiddle{{{names::Panel2, clLime}}};
inline constexpr std::array<RegionFrame, 2> kIndex{
    {{names::Panel7, clTeal}, {names::Panel8, clFuchsia}}};
inline constexpr std::array<RegionFrame, 1> kAll{{{names::Panel5, clYellow}}};
} // namespace regionframes

// The little-finger hint really ends its list with a lower-case "p".
inline constexpr std::array<RegionRow, 5> kRegions{{
    {1, "Q.A.Z.pをランダムに課題キーとします。", "Q", regionframes::kLittle, "QAZPA"},
    {2, "W.S.X.O.Lをランダムに課題キーとします。", "W", regionframes::kRing, "WSXOLO"},
    {3, "E.D.C.I.Kをランダムに課題キーとします。", "E", regionframes::kMiddle, "EDCIKK"},
    {4, "R.F.V.T.G.B.Y.H.N.U.J.Mをランダムに課題キーとします。", "R", regionframes::kIndex,
     "RTFGVBYUHJNMN"},
    {5, "A..Zをランダムに課題キーとします。", "", regionframes::kAll,
     "QAZPWSXOLEDCIKRTFGVBYUHJNMN"},
}};

// Throws std::out_of_range for a number outside 1..5.
const RegionRow& regionRow(int region);

// The colour a frame panel takes while `region` is current: the region's own
// colour for its frames, clBtnFace for every other.
Colour frameColour(const RegionRow& region, std::string_view panel);

} // namespace drill
