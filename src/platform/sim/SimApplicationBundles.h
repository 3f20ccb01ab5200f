// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ApplicationBundles.h"

#include <map>

namespace lorvo {

// Installed applications that tests lay out by location.
class SimApplicationBundles final : public ApplicationBundles {
public:
    std::optional<ApplicationBundle> bundle(const std::filesystem::path& location) const override {
        const auto found = bundles.find(location);
        if (found == bundles.end()) return std::nullopt;
        return found->second;
    }

    std::map<std::filesystem::path, ApplicationBundle> bundles;
};

} // namespace lorvo
