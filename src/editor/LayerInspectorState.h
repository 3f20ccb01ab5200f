// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ModifierChipsState.h"
#include "model/Layer.h"
#include "model/RawEnum.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class AppModel;
class KeyboardPresentation;

// The values of the tap-action menu; the raw value is the case name.
enum class TapActionChoice { none, macAction, sendKey, toggleLayer, oneShotLayer };

template <> struct RawEnumTraits<TapActionChoice> {
    static constexpr std::string_view typeName = "TapActionChoice";
    static constexpr std::array<std::string_view, 5> rawValues{"none", "macAction", "sendKey", "toggleLayer",
                                                               "oneShotLayer"};
};

// "Do nothing", "Action", "Send key", "Toggle layer", "One-shot layer".
std::string_view title(TapActionChoice choice);

// The inspector of the selected layer: its trigger, what unmapped keys send
// while it is on, and what a tap of its trigger does. Reads the model's
// selected layer on every call and writes through `updateSelectedLayer`.
class LayerInspectorState {
public:
    static constexpr std::string_view baseLayerText =
        "Always active. Its mappings apply when no higher layer handles a key; other keys behave normally.";
    static constexpr std::string_view triggerCardTitle = "Trigger";
    static constexpr std::string_view keyRowTitle = "Key";
    static constexpr std::string_view modifiersRowTitle = "Modifiers";
    static constexpr std::string_view otherKeysCardTitle = "Other keys";
    static constexpr std::string_view sendRowTitle = "Send";
    static constexpr std::string_view normalKeysTitle = "Normal keys";
    static constexpr std::string_view hyperShortcutsTitle = "Hyper shortcuts";
    static constexpr std::string_view normalKeysFooter = "Without a mapping in an active layer, keys work normally. "
                                                         "Another active layer\u2019s Hyper setting can still apply.";
    static constexpr std::string_view hyperFooter = "Without a mapping in an active layer, Q sends \u2303\u2325\u2318"
                                                    "\u21E7Q. Hyper holds Ctrl, Alt, Super and Shift together.";
    static constexpr std::string_view tapCardTitle = "Tap action";
    static constexpr std::string_view onTapRowTitle = "On tap";
    static constexpr std::string_view sendsRowTitle = "Sends";
    // The key a new send-key tap action sends.
    static constexpr std::string_view defaultTapKey = "escape";
    // Edits that write twice (a modifier chip) are one undo step under this name.
    static constexpr std::string_view editActionName = "Edit Profile";

    LayerInspectorState(AppModel& model, const KeyboardPresentation& keyboard) : model_(model), keyboard_(keyboard) {}

    bool isBaseLayer() const;
    // The layer's trigger; Caps Lock without modifiers while it has none.
    LayerTrigger trigger() const;
    // Trigger writes do nothing on the base layer, which has no trigger to change.
    void setTrigger(const LayerTrigger& trigger);
    void setTriggerKey(const TriggerKey& key);
    // A click on a modifier chip: its writes are one undo step.
    void cycleModifier(ModifierChipsState::Family family);
    // "Hold ⇪ to activate this layer." and, for a key consumed while held, what to do about it.
    std::string triggerHint() const;

    // A stored `inject` reads as Hyper shortcuts.
    LayerOutputMode otherKeysMode() const;
    void setOtherKeysMode(LayerOutputMode mode);
    std::string_view otherKeysTitle() const;
    std::string_view otherKeysFooter() const;
    static std::string_view title(LayerOutputMode mode);

    TapActionChoice tapChoice() const;
    void setTapChoice(TapActionChoice choice);
    // "Action" only while the tap action is one: it can be kept, not made here.
    std::vector<TapActionChoice> availableTapChoices() const;
    bool tapSendsKey() const;
    // The sent key of a send-key tap action.
    std::optional<std::string> tapKey() const;
    // Keeps the action's modifiers.
    void setTapKey(std::string_view key);
    // The title of a Mac action tap action, shown under the menu.
    std::optional<std::string> tapMacActionTitle() const;

private:
    void update(Layer layer);

    AppModel& model_;
    const KeyboardPresentation& keyboard_;
};

} // namespace lorvo
