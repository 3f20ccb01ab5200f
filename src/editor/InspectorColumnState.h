// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

class AppModel;
class KeyboardPresentation;

// What the editor's right-hand column shows for the model's selection: which
// inspector, under which identity (a new identity is a fresh inspector), the
// header above it and the one destructive button at its foot.
class InspectorColumnState {
public:
    static constexpr std::string_view deselectTooltip = "Deselect";
    static constexpr std::string_view deselectSymbol = "xmark";

    enum class Kind { gesture, key, layer, group };

    struct Header {
        Kind kind = Kind::layer;
        std::string symbol;      // gesture: "arrow.up" …
        std::string caption;     // "Two fingers", "Key"
        std::string title;       // "Swipe up", the mapping's label, "Layer", "3 keys selected"
        std::string keycapLabel; // key: the key's live legend
        bool isKeycapLit = false;
        bool hasDeselect = false;
        friend bool operator==(const Header&, const Header&) = default;
    };

    enum class Effect { removeGesture, clearKeys, removeLayer };
    struct Destructive {
        std::string title;
        std::optional<std::string> confirm;
        Effect effect = Effect::clearKeys;
        friend bool operator==(const Destructive&, const Destructive&) = default;
    };

    InspectorColumnState(const AppModel& model, const KeyboardPresentation& keyboard)
        : model_(model), keyboard_(keyboard) {}

    Kind kind() const;
    // "gesture/up/default", "a/com.example.Mail"; the layer and group
    // inspectors are named by the layer. Every identity also carries the
    // layer, so an inspector never outlives the layer it edits.
    std::string identity() const;
    Header header() const;
    std::optional<Destructive> destructive() const;

    // "Remove “Nav” and its 3 mappings?", "Remove “Nav”?".
    static std::string removalQuestion(std::string_view layerName, std::size_t mappingCount);
    // Runs the destructive button's effect; keys are cleared only while one
    // of them still has a mapping of its own.
    static void perform(AppModel& model, Effect effect);
    // The header's deselect button.
    static void deselect(AppModel& model, Kind kind);

private:
    const AppModel& model_;
    const KeyboardPresentation& keyboard_;
};

} // namespace lorvo
