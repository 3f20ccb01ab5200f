// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"
#include "platform/ObserverList.h"
#include "platform/Subscription.h"

#include <array>
#include <functional>
#include <string_view>

namespace lorvo {

// The settings window's pages; the raw values are the tabs' titles, in tab order.
enum class PreferencesPage { general, sync, about };

template <> struct RawEnumTraits<PreferencesPage> {
    static constexpr std::string_view typeName = "PreferencesPage";
    static constexpr std::array<std::string_view, 3> rawValues{"General", "Sync", "About & Updates"};
};

// Which page the settings window shows. It outlives the window's closing (so
// "Settings…" reopens on the page last chosen) but not the process: every
// launch starts on General. Main thread.
class PreferencesNavigation {
public:
    PreferencesPage page() const { return page_; }
    // Announces even an unchanged page, and while the window is hidden.
    void setPage(PreferencesPage page) {
        page_ = page;
        changes_.notify();
    }
    Subscription observe(std::function<void()> observer) { return changes_.add(std::move(observer)); }

private:
    PreferencesPage page_ = PreferencesPage::general;
    ObserverList<> changes_;
};

} // namespace lorvo
