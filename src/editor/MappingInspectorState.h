// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "model/LayerMapping.h"
#include "model/MacAction.h"
#include "model/Modifier.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class AppModel;
class KeyboardPresentation;

// The editor of one key's or one swipe's mapping in the selected layer, or
// in its selected application override: what it shows, the modifier chips'
// state while the user works, and the writes, each through the model.
// Made for one source in one layer and override; once the model no longer
// selects them it writes nothing (`isCurrent`).
class MappingInspectorState {
public:
    static constexpr std::string_view triggerCardTitle = "Layer trigger";
    static constexpr std::string_view editTriggerTitle = "Edit trigger";
    static constexpr std::string_view swipeHint =
        "Swipe with two fingers while the layer is active. Unassigned directions scroll normally.";
    static constexpr std::string_view outputCardTitle = "Output";
    static constexpr std::string_view modifiersRowTitle = "Modifiers";
    static constexpr std::string_view keyAssignmentLabel = "Assigned to this key";
    static constexpr std::string_view gestureAssignmentLabel = "Assigned to this gesture";

    // What the inspector was made for, captured when it was made: a choice
    // that completes later lands only while these are still selected.
    struct Subject {
        std::string source;
        bool isGesture = false;
        UUID layerID;
        std::optional<std::string> applicationID;
        friend bool operator==(const Subject&, const Subject&) = default;
    };
    struct TriggerNotice {
        std::string message;
        std::optional<std::string> savedMapping; // "Saved mapping: ⌘K. This mapping cannot run …"
        friend bool operator==(const TriggerNotice&, const TriggerNotice&) = default;
    };
    struct ApplicationHeader {
        std::string name;
        std::string defaultLine;                 // "Default: …"
        std::optional<std::string> usingDefault; // while the override has no entry for the source
        friend bool operator==(const ApplicationHeader&, const ApplicationHeader&) = default;
    };
    struct Chip {
        Modifier modifier;
        std::string symbol;
        std::string name; // the key in words, for the tooltip and assistive technology
        bool isOn = false;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    MappingInspectorState(AppModel& model, const KeyboardPresentation& keyboard, std::string source, bool isGesture);

    const Subject& subject() const { return subject_; }
    // The model still selects this inspector's layer, override and source.
    bool isCurrent() const;

    // The source's own entry in what is edited, else what it inherits.
    std::optional<LayerMapping> displayedMapping() const;
    // Creates, replaces or (none) removes the source's own entry.
    void setDisplayedMapping(const std::optional<LayerMapping>& mapping);
    // The chips take the modifiers of a sent key, none otherwise.
    void loadState(const std::optional<LayerMapping>& mapping);

    const std::set<Modifier>& modifiers() const { return modifiers_; }
    // In the order command, option, control, shift, function.
    std::vector<Modifier> selectedModifiers() const;
    std::vector<Chip> chips() const;
    // Switches one chip and rewrites a displayed sent key with the new set.
    void toggleModifier(Modifier modifier);
    void applyModifiers();
    // The displayed sent key's name; empty for anything else.
    std::string chosenKey() const;
    // Writes a sent key with the chips' modifiers, whatever was there.
    void setChosenKey(std::string_view key);

    // The assignment an asynchronous Mac action choice calls: it holds the
    // model and the subject, never the inspector, which may be gone by then.
    std::function<void(const MacAction&)> macActionAssigner() const;
    // Writes `action` for the subject's source unless the model has since
    // selected another layer, override or (for a swipe) direction.
    static bool assignMacAction(AppModel& model, const Subject& subject, const MacAction& action);
    // Selects the first layer the key triggers.
    void editTrigger();

    // For a key that triggers a layer, the only thing the inspector shows.
    std::optional<TriggerNotice> triggerNotice() const;
    std::optional<ApplicationHeader> applicationHeader() const;
    // The header's last line for a key or a swipe that uses the Default.
    static std::string usingDefaultText(bool isGesture);
    std::string_view assignmentLabel() const {
        return subject_.isGesture ? gestureAssignmentLabel : keyAssignmentLabel;
    }

private:
    static void write(AppModel& model, const Subject& subject, const std::optional<LayerMapping>& mapping);

    AppModel& model_;
    const KeyboardPresentation& keyboard_;
    Subject subject_;
    std::set<Modifier> modifiers_;
};

} // namespace lorvo
