#pragma once
// The palettes of the controls that draw in colours of their own and hold
// no other control: texts, key cells and buttons.
//
// Qt keeps a palette that leaves roles unset only as a copy resolved
// against what the widget inherits, half a kilobyte for each control even
// where fifty key cells show the same two colours; a palette with every
// role set it shares as it is. So each pair of own colours gets one
// complete palette, built on the palette the control would take from the
// application, and every control showing that pair holds the same one.
//
// Containers keep palettes that leave roles unset: a complete palette would
// hand every role down to their children, which would then no longer take
// their own class's palette from the application.
//
// A complete palette does not follow a change of the application's palette
// by itself; followApplication() builds them anew.
#include <QColor>
#include <QPalette>
#include <QtGlobal>
#include <map>
#include <optional>
#include <tuple>

class QWidget;

namespace ui {

struct OwnColours {
    QColor window;              // the background
    std::optional<QColor> text; // empty: the application's text colour
};

class SharedPalettes {
public:
    // Gives `widget` the palette shared by every control with `colours`.
    void apply(QWidget& widget, const OwnColours& colours);
    // The colours `widget` was given by apply(); empty when its palette did
    // not come from here.
    std::optional<OwnColours> coloursOf(const QWidget& widget) const;
    // Once the application's palette has changed: gives every widget under
    // `root` that holds a shared palette its own colours over the new one.
    void followApplication(QWidget& root);

private:
    // The application's palette for the widget's class, then the own
    // colours as 16-bit components (the text's counts only where it has one).
    using Key = std::tuple<qint64, quint64, bool, quint64>;
    struct Shared {
        QPalette palette;
        OwnColours colours;
    };

    std::map<Key, Shared> palettes_;
    std::map<qint64, OwnColours> coloursByPalette_; // by QPalette::cacheKey()
};

} // namespace ui
