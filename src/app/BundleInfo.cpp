// SPDX-License-Identifier: MIT
#include "app/BundleInfo.h"

namespace lorvo {
namespace {

// Turns the build's macros into one constant description of the application, where an empty macro
// becomes an absent entry so that the fallbacks apply.
std::optional<std::string> configured(std::string_view value) {
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

} // namespace

const BundleInfo& BundleInfo::main() {
    // The last two entries bypass configured(), so an empty one stays an empty string.
    static const BundleInfo bundle{
        configured(LORVO_BUNDLE_IDENTIFIER),
        configured(LORVO_DISPLAY_NAME),
        configured(LORVO_SHORT_VERSION),
        configured(LORVO_BUILD_NUMBER),
        configured(LORVO_UPDATE_FEED),
        LORVO_SUPPORT_ADDRESS,
        LORVO_ISSUE_TRACKER,
    };
    return bundle;
}

std::string BundleInfo::identifierOrDefault() const { return identifier.value_or("app.lorvo"); }

std::string appDisplayName(const BundleInfo& bundle) { return bundle.displayName.value_or("Lorvo"); }

} // namespace lorvo
