#pragma once
// The one way UTF-8 text of ours (the stored tables, the drill's captions,
// error messages, decoded files) becomes a QString.
#include <QString>
#include <string_view>

namespace ui {

inline QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ui
