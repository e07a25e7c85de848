/*
 * Builds the radio column for one group and keeps its keyboard behaviour in line with its
 * selection. The constructor makes one child button per item, checks the first, then wires each
 * button's toggle both to the tab-stop rule and to selectionChanged. Layout happens only on
 * resize: arrangeItems splits the height below the caption into equal rows. paintEvent draws the
 * frame and caption itself, and itemIndex reads the selection back by scanning the buttons, so the
 * order of buttons_ is the order of the items.
 */
#include "ui/RadioGroup.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>
#include <cstddef>

namespace ui {
namespace {

// Auto-exclusive buttons keep Tab on the last-focused button rather than
// the checked one; giving only the checked button Tab focus fixes that.
void followCheck(QRadioButton* button, bool checked) {
    button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    setAutoFillBackground(true);
    // The box itself never takes focus, so Tab goes straight to the checked button.
    setFocusPolicy(Qt::NoFocus);
    for (const QString& item : items) {
        auto* button = new QRadioButton(item, this);
        button->setAccessibleName(item);
        buttons_.push_back(button);
    }
    // With an empty item list nothing is checked, and itemIndex then returns -1.
    if (!buttons_.empty()) {
        buttons_.front()->setChecked(true);
    }
    for (QRadioButton* button : buttons_) {
        // The first button was checked before any connection existed, so this call gives item 0
        // its tab stop, and no selectionChanged is sent for the initial selection.
        followCheck(button, button->isChecked());
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            followCheck(button, checked);
            // Auto-exclusion has already cleared the old item by the time
            // the new one reports itself checked.
            if (checked) {
                Q_EMIT selectionChanged();
            }
        });
    }
}

int RadioGroup::itemIndex() const {
    const auto at = std::find_if(buttons_.begin(), buttons_.end(),
                                 [](const QRadioButton* b) { return b->isChecked(); });
    // The index is the checked button's position in buttons_, or -1 when no button is checked.
    return at == buttons_.end() ? -1 : static_cast<int>(at - buttons_.begin());
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrangeItems();
}

void RadioGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The frame starts half a line down so that the caption line crosses it. It stops 2 pixels
    // short on the right and bottom so that the light copy, shifted by one, still fits: a 16-pixel
    // line puts the top edge at 8.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -2, -2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    if (!title().isEmpty()) {
        // The caption starts 8 pixels in and is filled with the window colour, hiding the frame
        // line behind the text.
        const QRect caption(8, 0, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(caption, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop, title());
    }
}

void RadioGroup::arrangeItems() {
    if (buttons_.empty()) {
        return;
    }
    // The items share the space under the caption line in equal rows.
    const int count = static_cast<int>(buttons_.size());
    const int lineHeight = QFontMetrics(font()).height();
    // The 5 pixels are kept free under the rows; half of the remainder goes above them. With a
    // height of 105, a line of 16 and 3 items: space 84, rows of 28, top 17.
    const int space = height() - lineHeight - 5;
    const int rowHeight = space / count;
    const int topMargin = lineHeight + 1 + (space % count) / 2;
    for (int i = 0; i < count; ++i) {
        // Rows share the caption's left indent of 8 and end 2 pixels short of the right edge.
        buttons_[static_cast<std::size_t>(i)]->setGeometry(8, topMargin + i * rowHeight,
                                                           width() - 10, rowHeight);
    }
}

} // namespace ui
