// The region buttons: each makes its row of the region table current.
#include "drill/ControlNames.h"
#include "drill/Drill.h"
#include "drill/RegionTable.h"

namespace drill {

// regionRow throws for a number outside 1..5 before anything is written. Region 5 has no first
// task key, so it keeps the current task. Every frame panel is recoloured, so the previous
// region's frames go back to clBtnFace.
void Drill::chooseRegion(int region) {
    const RegionRow& row = regionRow(region);
    if (!row.firstTaskKey.empty()) {
        window_.setCaption(names::statictext47, row.firstTaskKey);
    }
    window_.setCaption(names::StaticText51, row.hint);
    state_.Region = region;
    for (std::string_view panel : kRegionFramePanels) {
        window_.setColour(panel, frameColour(row, panel));
    }
}

void Drill::Button4Click() {
    chooseRegion(1);
}
void Drill::Button3Click() {
    chooseRegion(2);
}
void Drill::Button2Click() {
    chooseRegion(3);
}
void Drill::Button6Click() {
    chooseRegion(4);
}
void Drill::Button1Click() {
    chooseRegion(5);
}

} // namespace drill
