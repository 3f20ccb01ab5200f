// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// The general pasteboard (the desktop's clipboard). Its contents are one item
// holding texts under types; every clearing starts a new item and raises the
// change count, so a reader can tell whether the contents are still the ones
// it wrote. Main thread only.
class Pasteboard {
public:
    // The type of plain UTF-8 text.
    static constexpr std::string_view plainTextType = "text/plain";

    virtual ~Pasteboard() = default;

    // Empties the pasteboard and takes ownership of it; returns the new change count.
    virtual std::int64_t clearContents() = 0;
    // Puts `text` on the current item under `type`, keeping its other types;
    // false when the pasteboard refused it.
    virtual bool setString(std::string_view text, std::string_view type) = 0;
    // The text under `type`; none when the pasteboard holds nothing of that type.
    virtual std::optional<std::string> string(std::string_view type) const = 0;
    // Rises each time the contents are cleared or replaced, by this
    // application or by another.
    virtual std::int64_t changeCount() const = 0;
};

} // namespace lorvo
