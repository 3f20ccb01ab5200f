// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"
#include "base/UUID.h"
#include "model/LayerMapping.h"
#include "model/Profile.h"

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace lorvo {

// Key mappings the user copied, held in memory by the application model; the
// pasteboard only carries a marker that they exist.
struct MappingTransfer {
    // Why a paste is refused; `what()` is the message shown to the user.
    class PasteError : public Error {
    public:
        enum class Case { empty, selectKeys, multipleMappings, missingLayer, localTarget };

        static PasteError empty() { return PasteError(Case::empty); }
        static PasteError selectKeys() { return PasteError(Case::selectKeys); }
        static PasteError multipleMappings() { return PasteError(Case::multipleMappings); }
        static PasteError missingLayer() { return PasteError(Case::missingLayer); }
        static PasteError localTarget() { return PasteError(Case::localTarget); }

        Case kind() const { return case_; }

        friend bool operator==(const PasteError& a, const PasteError& b) { return a.case_ == b.case_; }

    private:
        explicit PasteError(Case kind);

        Case case_;
    };

    // The profile that was current when the mappings were copied.
    UUID profileID;
    // The copied entries, under the keys they were copied from.
    Mappings mappings;

    // What a paste into `profile` writes: with `keys` absent every entry under
    // its own key; otherwise the one copied mapping on each of `keys`. A layer
    // target never leaves its profile, nor does a target kept on this machine.
    std::expected<Mappings, PasteError> resolvedMappings(const std::optional<std::set<std::string>>& keys,
                                                         const Profile& profile) const;

    friend bool operator==(const MappingTransfer&, const MappingTransfer&) = default;
};

} // namespace lorvo
