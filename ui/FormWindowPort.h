#pragma once
// The drill's view of the window: every operation addresses a stored
// control by name. A narrow facade over the controls and the clocks; the
// drill never sees the window class itself.
#include "drill/Ports.h"
#include "ui/ControlMap.h"

class QWidget;

namespace ui {

class FormClocks;
class SharedPalettes;

class FormWindowPort final : public drill::WindowPort {
public:
    // `surface` is what paintPendingNow() flushes: the window holding the
    // controls. Controls with colours of their own take them from
    // `palettes`. All four outlive the port.
    FormWindowPort(const ControlMap& controls, FormClocks& clocks, QWidget& surface,
                   SharedPalettes& palettes);

    // Unknown control names throw std::out_of_range; a control of the
    // wrong kind for the call throws std::invalid_argument.
    void setCaption(std::string_view control, std::string_view text) override;
    std::string caption(std::string_view control) const override;
    void setColour(std::string_view control, drill::Colour colour) override;
    void setFontColour(std::string_view keyCell, drill::Colour colour) override;
    void setVisible(std::string_view control, bool shown) override;
    int itemIndex(std::string_view selector) const override;
    void setTimerEnabled(std::string_view timer, bool enabled) override;
    void paintPendingNow() override;

private:
    const ControlMap& controls_;
    FormClocks& clocks_;
    QWidget& surface_;
    SharedPalettes& palettes_;
};

} // namespace ui
