#pragma once
// The window's controls as a test or a benchmark finds them from outside,
// the way the accessibility tree and the stored form name them: by object
// name, and a selector's items from the top.
#include <QObject>
#include <QRadioButton>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <string_view>

namespace tonpara_test {

// The stored control of that name under `window`, or nullptr; the editor
// ("RichEdit1") exists only once the word processor has first been chosen.
// "Form1" is the client surface the controls stand on, inside the window's
// scroll area.
inline QWidget* findControl(const QWidget& window, std::string_view name) {
    if (name == "Form1") {
        // The scroll area's own surface, looked up among its children rather
        // than through a pointer to the area: GCC 14 at -O2, inlining this
        // into a caller, reported a null dereference of the area right after
        // it had been checked.
        for (const QScrollArea* scroll : window.findChildren<QScrollArea*>()) {
            return scroll->widget();
        }
        return nullptr;
    }
    return window.findChild<QWidget*>(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

// A selector's item `index`, counted from the top as the learner sees the
// column; nullptr past the last.
inline QRadioButton* radioItem(const QWidget& group, int index) {
    QList<QRadioButton*> items = group.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(items.begin(), items.end(), [](const QRadioButton* a, const QRadioButton* b) {
        return a->y() < b->y();
    });
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

} // namespace tonpara_test
