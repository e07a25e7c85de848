/*
 * Wires the stored click handlers. Two constant tables pair a control name with a member-function
 * pointer, one table for drill::Drill and one for the word-processor pane. bindStoredEvents looks
 * each name up in the control map and connects that control's click-like signal to a lambda that
 * passes the call to the HandlerRunner. The pane is fetched through PaneAccess only when a click
 * fires, not while binding.
 */
#include "ui/StoredEvents.h"

#include "drill/ControlNames.h"
#include "drill/Drill.h"
#include "ui/RadioGroup.h"
#include "ui/TextControl.h"
#include "ui/wordprocessor/WordProcessorPane.h"

#include <QAbstractButton>
#include <array>
#include <stdexcept>
#include <string_view>

namespace ui {
namespace {

using DrillHandler = void (drill::Drill::*)();
using wordprocessor::WordProcessorPane;
using PaneHandler = void (WordProcessorPane::*)();
namespace names = drill::names;

struct DrillBinding {
    std::string_view control;
    DrillHandler handler;
};

struct PaneBinding {
    std::string_view control;
    PaneHandler handler;
};

// The click of Label17 runs the handler named Label7Click.
constexpr std::array kDrillBindings{
    DrillBinding{names::Button4, &drill::Drill::Button4Click},
    DrillBinding{names::Button3, &drill::Drill::Button3Click},
    DrillBinding{names::Button2, &drill::Drill::Button2Click},
    DrillBinding{names::Button6, &drill::Drill::Button6Click},
    DrillBinding{names::Button1, &drill::Drill::Button1Click},
    DrillBinding{names::RadioGroup1, &drill::Drill::RadioGroup1Click},
    DrillBinding{names::RadioGroup2, &drill::Drill::RadioGroup2Click},
    DrillBinding{names::StaticText59, &drill::Drill::StaticText59Click},
    DrillBinding{names::Label17, &drill::Drill::Label7Click},
    DrillBinding{names::Label15, &drill::Drill::Label15Click},
};

constexpr std::array kPaneBindings{
    PaneBinding{names::Button7, &WordProcessorPane::Button7Click},
    PaneBinding{names::Button10, &WordProcessorPane::Button10Click},
};

// Chooses the signal by the widget's type: clicked for any QAbstractButton or TextControl,
// selectionChanged for a RadioGroup. Any other kind throws, so a table entry naming a control that
// cannot be clicked fails while binding, not on first use. Each connection is removed when
// `context` is destroyed.
template <class Run> void onClick(QWidget& widget, QObject& context, Run run) {
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        QObject::connect(button, &QAbstractButton::clicked, &context, run);
    } else if (auto* text = qobject_cast<TextControl*>(&widget)) {
        QObject::connect(text, &TextControl::clicked, &context, run);
    } else if (auto* group = qobject_cast<RadioGroup*>(&widget)) {
        QObject::connect(group, &RadioGroup::selectionChanged, &context, run);
    } else {
        throw std::logic_error("control cannot be clicked");
    }
}

} // namespace

void bindStoredEvents(const ControlMap& controls, QObject& context, drill::Drill& drill,
                      PaneAccess pane, HandlerRunner run) {
    for (const DrillBinding& binding : kDrillBindings) {
        // `drill` is captured by reference, so it must outlive `context` and the connections made
        // here.
        onClick(controls.at(binding.control), context,
                [run, &drill, handler = binding.handler] {
                    run([&drill, handler] { (drill.*handler)(); });
                });
    }
    for (const PaneBinding& binding : kPaneBindings) {
        onClick(controls.at(binding.control), context,
                [run, pane, handler = binding.handler] {
                    // pane() is called inside the runner, so the pane is first built by the first
                    // click on Button7 or Button10.
                    run([&pane, handler] { (pane().*handler)(); });
                });
    }
}

} // namespace ui
