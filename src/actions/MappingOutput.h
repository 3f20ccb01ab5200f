// SPDX-License-Identifier: MIT
#pragma once

#include "model/LayerMapping.h"
#include "model/RawEnum.h"

#include <array>
#include <optional>
#include <string_view>

namespace lorvo {

// What a key or gesture does for the user, as the mapping inspector offers
// it: send a key, open an application, open a file, folder or website, or
// run a Shortcut. The raw values are also the picker's button titles.
enum class MappingOutput { key, application, open, shortcut };

template <> struct RawEnumTraits<MappingOutput> {
    static constexpr std::string_view typeName = "MappingOutput";
    static constexpr std::array<std::string_view, 4> rawValues{"Key", "App", "Open", "Shortcut"};
};

// The kind of a mapping: a Mac action by its case (a file or a link both
// open something); anything else, no mapping included, is a key.
MappingOutput mappingOutput(const std::optional<LayerMapping>& mapping);

// The symbol of the kind's picker button.
std::string_view mappingOutputSymbol(MappingOutput output);

// One button of the output picker, as it is drawn.
struct MappingOutputButton {
    MappingOutput output;
    std::string_view title;
    std::string_view symbol;
    bool selected;

    friend bool operator==(const MappingOutputButton&, const MappingOutputButton&) = default;
};
// The four buttons in case order; exactly the selected case's is selected.
std::array<MappingOutputButton, 4> mappingOutputButtons(MappingOutput selection);

// The inspector's output state: derived from the edited mapping when it is
// shown and each time that mapping changes, and overridden by a pick until
// then. A pick changes only what is shown, never the mapping.
class MappingOutputChoice {
public:
    // Shows `mapping`: the derived kind replaces the shown one when this is
    // the first mapping or it differs from the last one shown.
    void show(const std::optional<LayerMapping>& mapping);
    // The picker wrote `output` (also when it is already the shown one).
    void pick(MappingOutput output) { output_ = output; }

    MappingOutput output() const { return output_; }

private:
    MappingOutput output_ = MappingOutput::key;
    std::optional<std::optional<LayerMapping>> shown_;
};

} // namespace lorvo
