#include "ui/SharedPalettes.h"

#include <QApplication>
#include <QWidget>
#include <utility>
#include <vector>

namespace ui {
namespace {

// `base` with every role of every group set: Qt then shares it among the
// widgets it is set on instead of resolving a copy for each.
QPalette completed(QPalette base) {
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            base.setBrush(colourGroup, colourRole, base.brush(colourGroup, colourRole));
        }
    }
    return base;
}

} // namespace

void SharedPalettes::apply(QWidget& widget, const OwnColours& colours) {
    const QPalette base = QApplication::palette(&widget);
    const Key key{base.cacheKey(), colours.window.rgba64(), colours.text.has_value(),
                  colours.text ? quint64{colours.text->rgba64()} : quint64{0}};
    auto at = palettes_.find(key);
    if (at == palettes_.end()) {
        QPalette palette = completed(base);
        palette.setColor(QPalette::Window, colours.window);
        if (colours.text) {
            palette.setColor(QPalette::WindowText, *colours.text);
        }
        coloursByPalette_.emplace(palette.cacheKey(), colours);
        at = palettes_.emplace(key, Shared{palette, colours}).first;
    }
    widget.setPalette(at->second.palette);
}

std::optional<OwnColours> SharedPalettes::coloursOf(const QWidget& widget) const {
    const auto at = coloursByPalette_.find(widget.palette().cacheKey());
    if (at == coloursByPalette_.end()) {
        return std::nullopt;
    }
    return at->second;
}

void SharedPalettes::followApplication(QWidget& root) {
    std::vector<std::pair<QWidget*, OwnColours>> holders;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (auto colours = coloursOf(*widget)) {
            holders.emplace_back(widget, *colours);
        }
    }
    // Palettes built on the old application palette are not asked for
    // again; dropping them frees what no widget holds any more.
    palettes_.clear();
    coloursByPalette_.clear();
    for (const auto& [widget, colours] : holders) {
        apply(*widget, colours);
    }
}

} // namespace ui
