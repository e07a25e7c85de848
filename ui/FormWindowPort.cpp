#include "ui/FormWindowPort.h"

#include "ui/Colours.h"
#include "ui/FormClocks.h"
#include "ui/RadioGroup.h"
#include "ui/SharedPalettes.h"
#include "ui/TextControl.h"
#include "ui/Utf8.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <stdexcept>

namespace ui {

namespace {

// The colours a control shows now, its text colour among them.
OwnColours shownColours(const QWidget& widget) {
    return {widget.palette().color(QPalette::Window), widget.palette().color(QPalette::WindowText)};
}

OwnColours swapped(const OwnColours& colours) {
    return {*colours.text, colours.window};
}

} // namespace

FormWindowPort::FormWindowPort(const ControlMap& controls, FormClocks& clocks, QWidget& surface,
                               SharedPalettes& palettes)
    : controls_(controls), clocks_(clocks), surface_(surface), palettes_(palettes) {}

void FormWindowPort::setCaption(std::string_view control, std::string_view text) {
    QWidget& widget = controls_.at(control);
    const QString caption = fromUtf8(text);
    if (auto* textControl = qobject_cast<TextControl*>(&widget)) {
        textControl->setCaption(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setText(caption);
        button->setAccessibleName(caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(caption);
        group->setAccessibleName(caption);
    } else {
        throw std::invalid_argument("control has no caption: " + std::string(control));
    }
}

std::string FormWindowPort::caption(std::string_view control) const {
    QWidget& widget = controls_.at(control);
    if (const auto* textControl = qobject_cast<const TextControl*>(&widget)) {
        return textControl->text().toStdString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text().toStdString();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        return group->title().toStdString();
    }
    throw std::invalid_argument("control has no caption: " + std::string(control));
}

void FormWindowPort::setColour(std::string_view control, drill::Colour colour) {
    QWidget& widget = controls_.at(control);
    if (const auto own = palettes_.coloursOf(widget)) {
        palettes_.apply(widget, {toQColor(colour), own->text});
        return;
    }
    // Controls without a colour of their own leave the Window role unset
    // and so follow the new colour at once.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    widget.setPalette(palette);
}

void FormWindowPort::setFontColour(std::string_view keyCell, drill::Colour colour) {
    auto* cell = qobject_cast<TextControl*>(&controls_.at(keyCell));
    if (cell == nullptr) {
        throw std::invalid_argument("not a key cell: " + std::string(keyCell));
    }
    // A marked cell (font colour clNone, which names no colour) shows its
    // background and text colours swapped until the next font colour.
    if (colour == drill::clNone) {
        if (!cell->marked()) {
            palettes_.apply(*cell, swapped(shownColours(*cell)));
            cell->setMarked(true);
        }
        return;
    }
    const QColor wanted = toQColor(colour);
    if (cell->marked()) {
        // The marked cell's text colour is its own background.
        cell->setMarked(false);
        palettes_.apply(*cell, {*shownColours(*cell).text, wanted});
        return;
    }
    // Most calls repeat the colour the cell shows as its own already.
    OwnColours colours = palettes_.coloursOf(*cell).value_or(shownColours(*cell));
    if (colours.text != wanted) {
        colours.text = wanted;
        palettes_.apply(*cell, colours);
    }
}

void FormWindowPort::setVisible(std::string_view control, bool shown) {
    // A control not built yet is hidden; hiding it need not build it.
    if (!shown && controls_.isDeferred(control)) {
        return;
    }
    controls_.at(control).setVisible(shown);
}

int FormWindowPort::itemIndex(std::string_view selector) const {
    const auto* group = qobject_cast<const RadioGroup*>(&controls_.at(selector));
    if (group == nullptr) {
        throw std::invalid_argument("not a selector: " + std::string(selector));
    }
    return group->itemIndex();
}

void FormWindowPort::setTimerEnabled(std::string_view timer, bool enabled) {
    clocks_.setEnabled(timer, enabled);
}

void FormWindowPort::paintPendingNow() {
    // Paints only what is already marked dirty; nothing new is marked.
    QCoreApplication::sendPostedEvents(&surface_, QEvent::UpdateRequest);
}

} // namespace ui
