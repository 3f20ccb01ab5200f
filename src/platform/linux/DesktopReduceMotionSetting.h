// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ReduceMotionSetting.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace lorvo {

// The integer setting `name` in an XSETTINGS property value (the
// _XSETTINGS_SETTINGS property of the settings manager); none when the data
// does not hold it as an integer or is malformed.
std::optional<std::int32_t> xsettingsInteger(std::span<const std::uint8_t> data, std::string_view name);

// The desktop's animation setting: "Gtk/EnableAnimations" of the X settings
// manager when it tells, else GNOME's `enable-animations` of
// org.gnome.desktop.interface when that schema is installed; when neither
// says, animations run. An answer is kept for a second, so views may ask before
// every animation without asking the desktop each time.
class DesktopReduceMotionSetting final : public ReduceMotionSetting {
public:
    // Whether the desktop enables animations; none when it does not say.
    using Source = std::function<std::optional<bool>()>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The X settings manager of $DISPLAY and GNOME's settings.
    DesktopReduceMotionSetting();
    DesktopReduceMotionSetting(Source xsettings, Source gnome, Clock clock);

    bool isOn() const override;

private:
    Source xsettings_;
    Source gnome_;
    Clock clock_;
    mutable std::optional<std::chrono::steady_clock::time_point> askedAt_;
    mutable bool isOn_ = false;
};

} // namespace lorvo
