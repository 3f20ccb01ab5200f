// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <string_view>

namespace lorvo {

// A text of the code or of the user (UTF-8) as a Qt string.
inline QString viewText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace lorvo
