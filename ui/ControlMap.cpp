/*
 * Keeps built controls in a vector sorted by name and found by binary search, and builders in an
 * unsorted list searched in turn. A lookup that misses the sorted part runs the matching builder,
 * files the widget it returns in sorted place and drops the builder, so a builder that returns
 * runs only once. Both lists are mutable so that const lookups may build.
 */
#include "ui/ControlMap.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ui {

void ControlMap::add(std::string_view name, QWidget* widget) {
    insert(name, widget);
}

void ControlMap::addDeferred(std::string_view name, Builder build) {
    deferred_.emplace_back(name, std::move(build));
}

void ControlMap::reserve(std::size_t controls) {
    built_.reserve(controls);
}

void ControlMap::insert(std::string_view name, QWidget* widget) const {
    const auto at = std::lower_bound(
        built_.begin(), built_.end(), name,
        [](const Built& entry, std::string_view wanted) { return entry.name < wanted; });
    // A name already present keeps its slot and takes the new widget, so adding a name twice
    // replaces the first.
    if (at != built_.end() && at->name == name) {
        at->widget = widget;
    } else {
        built_.insert(at, Built{name, widget});
    }
}

QWidget* ControlMap::find(std::string_view name) const {
    const auto built = std::lower_bound(
        built_.begin(), built_.end(), name,
        [](const Built& entry, std::string_view wanted) { return entry.name < wanted; });
    if (built != built_.end() && built->name == name) {
        return built->widget;
    }
    const auto deferred = std::find_if(deferred_.begin(), deferred_.end(),
                                       [name](const auto& entry) { return entry.first == name; });
    if (deferred == deferred_.end()) {
        return nullptr;
    }
    // Entered only once built, so a builder that throws leaves the control
    // to be built by the next lookup.
    QWidget* widget = deferred->second(*this);
    insert(name, widget);
    // Searched again because the builder may look up other deferred controls, whose erasure moves
    // this entry and spoils the earlier iterator.
    deferred_.erase(std::find_if(deferred_.begin(), deferred_.end(),
                                 [name](const auto& entry) { return entry.first == name; }));
    return widget;
}

QWidget& ControlMap::at(std::string_view name) const {
    QWidget* widget = find(name);
    if (widget == nullptr) {
        throw std::out_of_range("no control named " + std::string(name));
    }
    return *widget;
}

bool ControlMap::isDeferred(std::string_view name) const {
    return std::any_of(deferred_.begin(), deferred_.end(),
                       [name](const auto& entry) { return entry.first == name; });
}

} // namespace ui
