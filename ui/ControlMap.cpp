#include "ui/ControlMap.h"

#include <utility>

namespace ui {

void ControlMap::add(std::string name, QWidget* widget) {
    built_.insert_or_assign(std::move(name), widget);
}

void ControlMap::addDeferred(std::string name, Builder build) {
    deferred_.insert_or_assign(std::move(name), std::move(build));
}

QWidget* ControlMap::find(std::string_view name) const {
    if (const auto built = built_.find(name); built != built_.end()) {
        return built->second;
    }
    const auto deferred = deferred_.find(name);
    if (deferred == deferred_.end()) {
        return nullptr;
    }
    // Entered only once built, so a builder that throws leaves the control
    // to be built by the next lookup.
    QWidget* widget = deferred->second(*this);
    built_.emplace(deferred->first, widget);
    deferred_.erase(deferred);
    return widget;
}

bool ControlMap::isDeferred(std::string_view name) const {
    return deferred_.find(name) != deferred_.end();
}

} // namespace ui
