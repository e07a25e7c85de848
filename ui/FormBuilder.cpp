#include "ui/FormBuilder.h"

#include "drill/ControlNames.h"
#include "drill/KeyCells.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/RadioGroup.h"
#include "ui/SharedPalettes.h"
#include "ui/StoredForm.h"
#include "ui/SvgImage.h"
#include "ui/SvgPicture.h"
#include "ui/TextControl.h"
#include "ui/Utf8.h"
#include "ui/wordprocessor/RichEdit.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace ui {
namespace {

constexpr int kGlyphSize = 18;

Qt::Alignment alignmentOf(TextAlign align) {
    switch (align) {
    case TextAlign::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case TextAlign::Centre:
        return Qt::AlignHCenter | Qt::AlignTop;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

bool isText(ControlKind kind) {
    return kind == ControlKind::StaticText || kind == ControlKind::Label;
}

// The window text colour is what the palette already inherits; setting it
// explicitly would stop the control from following a style change.
std::optional<QColor> ownTextColour(drill::Colour colour) {
    if (colour == drill::clWindowText) {
        return std::nullopt;
    }
    return toQColor(colour);
}

bool isSurface(ControlKind kind) {
    return kind == ControlKind::Label || kind == ControlKind::Image;
}

// A container's colour: the roles it leaves unset still reach its children
// from the application.
void setOwnColour(QWidget& widget, drill::Colour colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void setFontColour(QWidget& widget, drill::Colour colour) {
    const std::optional<QColor> text = ownTextColour(colour);
    if (!text) {
        return;
    }
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, *text);
    widget.setPalette(palette);
}

// The close glyph, drawn at the screen's pixel density; Qt derives the
// greyed twin for the disabled state from it.
QIcon closeGlyph(const QString& resourcePath) {
    const QImage glyph =
        pictureAt(resourcePath, QSize(kGlyphSize, kGlyphSize), qApp->devicePixelRatio());
    return glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph));
}

QPushButton* makeButton(const StoredControl& row, QWidget* parent, SharedPalettes& palettes) {
    auto* button = new QPushButton(fromUtf8(row.caption), parent);
    // Focus on a click, never by Tab; neither Enter nor Escape presses it.
    button->setFocusPolicy(Qt::ClickFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    // Drawn in the platform's button colours whatever its container: the
    // style derives the outline from the Window role, which a coloured
    // panel would otherwise pass down.
    palettes.apply(*button, {QApplication::palette().color(QPalette::Window), std::nullopt});
    if (row.kind == ControlKind::BitButton) {
        button->setIcon(closeGlyph(fromUtf8(row.extra)));
        button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    }
    return button;
}

TextControl* makeText(ControlKind kind, Sizing sizing, TextAlign align, const QString& caption,
                      QWidget* parent) {
    const bool staticText = kind == ControlKind::StaticText;
    auto* text = new TextControl(parent, sizing == Sizing::AutoSize, staticText ? 2 : 0);
    text->setAlignment(alignmentOf(align));
    // Measured once its font and place are set (applyCommon): a fit now
    // would shape the text in the container's font, only to be thrown away.
    text->setText(caption);
    return text;
}

QWidget* makeControl(const StoredControl& row, QWidget* parent, SharedPalettes& palettes) {
    const QString caption = fromUtf8(row.caption);
    switch (row.kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
        return makeText(row.kind, row.sizing, row.align, caption, parent);
    case ControlKind::Panel: {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        return panel;
    }
    case ControlKind::PushButton:
    case ControlKind::BitButton:
        return makeButton(row, parent, palettes);
    case ControlKind::RadioGroup:
        return new RadioGroup(caption, fromUtf8(row.extra).split(QLatin1Char('\n')), parent);
    case ControlKind::Image:
        return new SvgImage(fromUtf8(row.extra), parent);
    case ControlKind::RichEdit: {
        auto* editor = new TRichEdit(parent);
        editor->setFocusPolicy(Qt::StrongFocus);
        return editor;
    }
    }
    throw std::logic_error("unknown control kind");
}

void applyCommon(QWidget& widget, const StoredControl& row, SharedPalettes& palettes) {
    widget.setObjectName(fromUtf8(row.name));
    widget.setGeometry(row.left, row.top, row.width, row.height);
    if (row.fontHeight != 0) {
        widget.setFont(layoutFont(row.fontHeight));
    }
    // Panels always have a colour; a control without one follows its
    // container because its palette's Window role stays unset.
    if (row.colour && isText(row.kind)) {
        palettes.apply(widget, {toQColor(*row.colour), ownTextColour(row.fontColour)});
    } else {
        if (row.colour && row.kind == ControlKind::RichEdit) {
            QPalette palette = widget.palette();
            palette.setColor(QPalette::Base, toQColor(*row.colour));
            widget.setPalette(palette);
        } else if (row.colour) {
            setOwnColour(widget, *row.colour);
        } else if (row.kind == ControlKind::Panel) {
            setOwnColour(widget, drill::clBtnFace);
        }
        setFontColour(widget, row.fontColour);
    }
    if (row.handCursor) {
        widget.setCursor(Qt::PointingHandCursor);
    }
    if (!row.hint.empty()) {
        widget.setToolTip(fromUtf8(row.hint));
    }
    if (!row.caption.empty()) {
        widget.setAccessibleName(fromUtf8(row.caption));
    }
    if (auto* text = qobject_cast<TextControl*>(&widget);
        text != nullptr && row.sizing == Sizing::AutoSize) {
        text->fitToText();
    }
    widget.setVisible(row.visible);
}

// A control built after the others is the last of its container's
// children and of the window's focus chain. It goes back under `above`, the
// windowed sibling created after it, and into the focus chain after the
// last control before `above` that takes the focus, so Tab and the stacking
// find it where building it in its turn would have put it.
void placeAsIfBuiltInTurn(QWidget& widget, QWidget* above) {
    if (above == nullptr) {
        return;
    }
    widget.stackUnder(above);
    QWidget* window = widget.window();
    QWidget* previous = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w != window && w != above && w != &widget;
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus) {
            previous = w;
        }
    }
    if (previous != nullptr) {
        QWidget::setTabOrder(previous, &widget);
    }
}

// The editor is hidden until the word processor is chosen, and many a
// practice session never chooses it.
bool builtOnDemand(const StoredControl& row) {
    return row.kind == ControlKind::RichEdit && !row.visible;
}

// The first windowed control created after `rows[index]` in its container.
std::string_view windowedSiblingAfter(std::span<const StoredControl> rows, std::size_t index) {
    for (std::size_t next = index + 1; next < rows.size(); ++next) {
        if (rows[next].container == rows[index].container && !isSurface(rows[next].kind)) {
            return rows[next].name;
        }
    }
    return {};
}

void addKeyCells(QWidget& panel, ControlMap& controls, SharedPalettes& palettes) {
    for (const drill::KeyCell& cell : drill::keyCells()) {
        auto* text = new TextControl(&panel, false, 0);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setObjectName(fromUtf8(cell.name));
        text->setGeometry(cell.left, cell.top, cell.width, cell.height);
        // The blank cells have no font of their own.
        if (cell.charHeight != 0) {
            text->setFont(layoutFont(cell.charHeight));
        }
        palettes.apply(*text, {toQColor(cell.colour), std::nullopt});
        text->setCaption(fromUtf8(cell.caption));
        text->setVisible(cell.shownAtStart);
        controls.add(cell.name, text);
    }
}

} // namespace

ControlMap buildStoredForm(QWidget& client, SharedPalettes& palettes) {
    const std::span<const StoredControl> rows = storedForm();
    ControlMap controls;
    controls.reserve(1 + rows.size() + drill::keyCells().size());
    controls.add(kFormName, &client);
    std::vector<QWidget*> surfaces;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const StoredControl& row = rows[index];
        if (controls.isDeferred(row.container)) {
            throw std::logic_error("stored form: a control built on demand holds others");
        }
        QWidget* container = controls.find(row.container);
        if (container == nullptr) {
            throw std::logic_error("stored form: container listed after its contents");
        }
        if (builtOnDemand(row)) {
            controls.addDeferred(row.name, [&row, &palettes,
                                            above = windowedSiblingAfter(rows, index)](
                                               const ControlMap& built) {
                QWidget* widget = makeControl(row, &built.at(row.container), palettes);
                applyCommon(*widget, row, palettes);
                placeAsIfBuiltInTurn(*widget, above.empty() ? nullptr : built.find(above));
                return widget;
            });
            continue;
        }
        QWidget* widget = makeControl(row, container, palettes);
        applyCommon(*widget, row, palettes);
        controls.add(row.name, widget);
        if (isSurface(row.kind)) {
            surfaces.push_back(widget);
        }
        // The key cells lie above the drawing and the motto of Panel1.
        if (row.name == drill::names::Panel1) {
            addKeyCells(*widget, controls, palettes);
        }
    }
    // Lowering the latest first leaves the surface group at the bottom of
    // each container in creation order, under every windowed sibling.
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
        (*it)->lower();
    }
    return controls;
}

} // namespace ui
