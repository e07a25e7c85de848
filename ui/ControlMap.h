#pragma once
// Every named control of the window by its stored name; "Form1" is the
// client surface that holds the window's own children.
//
// A control may be entered with a builder in place of the widget: it is
// built by the first lookup that asks for it. The word-processor editor is
// entered so: hidden until the word processor is chosen, it is built when
// first shown or first looked up, which spares a window that never gets
// there some 45 KB of memory.
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace ui {

class ControlMap {
public:
    // Builds the control, given the map to find its container and
    // siblings in; never looks up the control being built.
    using Builder = std::function<QWidget*(const ControlMap&)>;

    // Names are kept as given: they are the stored form's and the key-cell
    // table's, which last as long as the program.
    void add(std::string_view name, QWidget* widget);
    void addDeferred(std::string_view name, Builder build);
    void reserve(std::size_t controls);

    // The named control, built first if it was entered with a builder;
    // nullptr for an unknown name. The building is only put off, so it
    // counts as a const lookup: the control was always there to be found.
    QWidget* find(std::string_view name) const;
    // The same, for a name code relies on: throws std::out_of_range for an
    // unknown name.
    QWidget& at(std::string_view name) const;
    // Whether the named control waits to be built.
    bool isDeferred(std::string_view name) const;

private:
    struct Built {
        std::string_view name;
        QWidget* widget;
    };

    void insert(std::string_view name, QWidget* widget) const;

    // Sorted by name: one block for the 130 controls rather than a node
    // each.
    mutable std::vector<Built> built_;
    mutable std::vector<std::pair<std::string_view, Builder>> deferred_;
};

} // namespace ui
