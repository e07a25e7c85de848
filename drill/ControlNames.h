#pragma once
// The stored-form names of every control that code addresses, beyond the key
// cells (whose names live in the key-cell table). Code names a control only
// through these constants, so a typo fails to build; a test checks each one
// against the stored form, so a renamed control fails a test, not a session.
#include <array>
#include <string_view>

namespace drill::names {

// The window itself: its colour is the client surface's.
inline constexpr std::string_view Form1 = "Form1";

// The two clocks: elapsed time (standard mode) and the countdown (trial).
inline constexpr std::string_view MMTimer1 = "MMTimer1";
inline constexpr std::string_view MMTimer2 = "MMTimer2";

// Task key and pressed key.
inline constexpr std::string_view statictext47 = "statictext47";
inline constexpr std::string_view statictext48 = "statictext48";
inline constexpr std::string_view statictext49 = "statictext49";
inline constexpr std::string_view statictext50 = "statictext50";
// The region hint line.
inline constexpr std::string_view StaticText51 = "StaticText51";

// Standard mode: minutes, seconds, keystrokes, hits, accuracy.
inline constexpr std::string_view StaticText55 = "StaticText55";
inline constexpr std::string_view StaticText56 = "StaticText56";
inline constexpr std::string_view Label4 = "Label4";
inline constexpr std::string_view StaticText57 = "StaticText57";
inline constexpr std::string_view Label6 = "Label6";

// Time trial: keystrokes, hits, seconds left, minutes chosen.
inline constexpr std::string_view Label14 = "Label14";
inline constexpr std::string_view StaticText61 = "StaticText61";
inline constexpr std::string_view Label18 = "Label18";
inline constexpr std::string_view Label15 = "Label15";

// Region buttons, their frame panels, and the selectors.
inline constexpr std::string_view Button4 = "Button4";
inline constexpr std::string_view Button3 = "Button3";
inline constexpr std::string_view Button2 = "Button2";
inline constexpr std::string_view Button6 = "Button6";
inline constexpr std::string_view Button1 = "Button1";
inline constexpr std::string_view Panel2 = "Panel2";
inline constexpr std::string_view Panel3 = "Panel3";
inline constexpr std::string_view Panel4 = "Panel4";
inline constexpr std::string_view Panel5 = "Panel5";
inline constexpr std::string_view Panel7 = "Panel7";
inline constexpr std::string_view Panel8 = "Panel8";
inline constexpr std::string_view RadioGroup1 = "RadioGroup1";
inline constexpr std::string_view RadioGroup2 = "RadioGroup2";

// What the modes show and hide.
inline constexpr std::string_view Panel1 = "Panel1";
inline constexpr std::string_view Panel6 = "Panel6";
inline constexpr std::string_view Panel9 = "Panel9";
inline constexpr std::string_view Panel10 = "Panel10";
inline constexpr std::string_view Panel13 = "Panel13";
inline constexpr std::string_view StaticText63 = "StaticText63";

// Clickable texts: the reset under the clock panels and the minutes setting.
inline constexpr std::string_view StaticText59 = "StaticText59";
inline constexpr std::string_view Label17 = "Label17";

// The word-processor pane: editor, Load, Blank; and the close button.
inline constexpr std::string_view RichEdit1 = "RichEdit1";
inline constexpr std::string_view Button7 = "Button7";
inline constexpr std::string_view Button10 = "Button10";
inline constexpr std::string_view BitBtn1 = "BitBtn1";

// Every name above but Form1 and the clocks, which are not stored controls.
inline constexpr std::array kStoredControls{
    statictext47, statictext48, statictext49, statictext50, StaticText51, StaticText55,
    StaticText56, Label4,       StaticText57, Label6,       Label14,      StaticText61,
    Label18,      Label15,      Button4,      Button3,      Button2,      Button6,
    Button1,      Panel2,       Panel3,       Panel4,       Panel5,       Panel7,
    Panel8,       RadioGroup1,  RadioGroup2,  Panel1,       Panel6,       Panel9,
    Panel10,      Panel13,      StaticText63, StaticText59, Label17,      RichEdit1,
    Button7,      Button10,     BitBtn1};

} // namespace drill::names
