// SPDX-License-Identifier: MIT
#include "ui/kit/KeyCell.h"

#include "ui/kit/KeyTexts.h"
#include "ui/kit/KeyboardPresentation.h"

#include <algorithm>

namespace lorvo {

namespace {

// Works out how one key is drawn and described, from its geometry, the layer's mappings and the
// live legends. keyCell looks up the key's own and inherited mappings, lets its own win, and hands
// the result to helpers for the second legend, the badge and the help text. Nothing is kept
// between calls. Lookups for a key without a name give null, so such a key is drawn inactive with
// its printed legends.
const LayerMapping* find(const Mappings& mappings, const std::optional<std::string>& name) {
    if (!name) return nullptr;
    auto it = mappings.find(*name);
    return it == mappings.end() ? nullptr : &it->second;
}

// Null means that the keyboard has no live legend for this key, and callers then use the printed
// one.
const KeyboardPresentation::Legend* liveLegend(const KeyboardGeometry::Key& key, const KeyboardPresentation& keyboard) {
    if (!key.name) return nullptr;
    auto it = keyboard.legends().find(*key.name);
    return it == keyboard.legends().end() ? nullptr : &it->second;
}

// A key matches either by the trigger set in its geometry or by its name; a trigger without a key
// name can match only the first way.
bool isTriggerKey(const KeyboardGeometry::Key& key, const std::optional<TriggerKey>& triggerKey) {
    if (!triggerKey) return false;
    if (key.trigger && *key.trigger == *triggerKey) return true;
    const std::string* name = triggerKey->keyName();
    return name && key.name && *name == *key.name;
}

HorizontalAlignment alignment(KeyboardGeometry::LegendPosition position) {
    switch (position) {
    case KeyboardGeometry::LegendPosition::leading: return HorizontalAlignment::leading;
    case KeyboardGeometry::LegendPosition::trailing: return HorizontalAlignment::trailing;
    case KeyboardGeometry::LegendPosition::center: break;
    }
    return HorizontalAlignment::center;
}

} // namespace

// Without a mapping the order is glyph, shifted legend, word. With one, the mapping's legend
// replaces all three.
SecondaryLegend secondaryLegend(const KeyboardGeometry::Key& key, const LayerMapping* shown,
                                const KeyboardPresentation& keyboard) {
    if (!shown) {
        if (key.glyph) return {std::nullopt, key.glyph, true, false};
        const auto* live = liveLegend(key, keyboard);
        if (live) {
            // A live legend without a shifted character does not fall back to the printed one,
            // which may belong to another layout; the key's word is used instead.
            if (live->shifted) return {live->shifted, std::nullopt, true, false};
        } else if (key.shifted) {
            return {key.shifted, std::nullopt, true, false};
        }
        return {key.word, std::nullopt, false, false};
    }
    // The result counts as a mapping even when an action leaves both text and symbol empty.
    SecondaryLegend legend{std::nullopt, std::nullopt, false, true};
    if (shown->isBlocked()) {
        legend.text = "✕";
    } else if (shown->isTransparent()) {
        legend.text = "▽";
    } else if (const Action* action = shown->asAction()) {
        switch (action->kind()) {
        case Action::Case::sendKey: legend.text = KeyTexts::legendText(*action->asSendKey(), keyboard); break;
        case Action::Case::toggleLayer: legend.text = "Toggle layer"; break;
        case Action::Case::oneShotLayer: legend.text = "One-shot layer"; break;
        case Action::Case::macAction: legend.symbol = mappingRowIcon(*action->asMacAction(), nullptr).symbol; break;
        }
    }
    return legend;
}

std::optional<ChangeBadge> changeBadge(const KeyboardGeometry::Key& key, bool hasOwnMapping,
                                       const std::set<std::string, std::less<>>& changedKeys) {
    // A key without a name gets no badge.
    if (!key.name || !changedKeys.contains(*key.name)) return std::nullopt;
    // On a lit face the badge takes the lit legend's colour so that it reads.
    return ChangeBadge{use(hasOwnMapping ? Palette::keycapLegendLit : Palette::ink)};
}

std::optional<std::string> keyHelpText(const KeyboardGeometry::Key& key, const LayerMapping* own,
                                       const LayerMapping* inherited, bool isTrigger, const KeyCellInputs& inputs) {
    // The trigger text comes first, so it wins even if the key also has a mapping.
    if (isTrigger) return inputs.triggerName + " activates this layer";
    // Nothing is returned for a key with its own mapping or with none at all; keyCell then picks
    // another text.
    if (!key.name || own || !inherited) return std::nullopt;
    return std::string(inputs.isReadOnly ? "Inherited from an earlier layer. Select to inspect."
                                         : "Inherited from an earlier layer. Click to override");
}

KeyCell keyCell(const KeyboardGeometry::Key& key, double width, double height, double unit, double notch,
                const KeyCellInputs& inputs) {
    const auto& keyboard = inputs.keyboard;
    const LayerMapping* own = find(inputs.mappings, key.name);
    const LayerMapping* inherited = find(inputs.inherited, key.name);
    // An own mapping hides the inherited one even when it is transparent, so such a key shows ▽
    // and not the inherited action.
    const LayerMapping* shown = own ? own : inherited;
    // A key counts as selected through the set of selected keys or as the single selected one.
    const bool selected = key.name && (inputs.selectedKeys.contains(*key.name) || inputs.selected == *key.name);
    const bool trigger = isTriggerKey(key, inputs.triggerKey);

    KeyCell cell;
    Keycap& cap = cell.keycap;
    // Checked before the live legends, so the space bar stays blank whatever the keyboard reports
    // for it.
    if (key.name && *key.name == "space") {
        cap.label.clear();
    } else if (const auto* live = liveLegend(key, keyboard)) {
        cap.label = live->normal;
    } else {
        cap.label = key.label;
    }
    cap.symbol = key.symbol;
    const auto secondary = secondaryLegend(key, shown, keyboard);
    cap.secondary = secondary.text;
    cap.secondarySymbol = secondary.symbol;
    cap.secondaryAbove = secondary.above;
    cap.secondaryIsMapping = secondary.isMapping;
    cap.width = width;
    cap.height = height;
    // The size follows the key unit within limits: a unit of 40 gives 11.2, a unit of 20 gives 5.6
    // raised to 7, and a unit of 60 gives 16.8 lowered to 14.
    cap.legendSize = std::clamp(0.28 * unit, 7.0, 14.0);
    cap.cornerRadius = 0.16 * unit;
    cap.alignment = alignment(key.legend);
    // Only an own mapping lights the key. An inherited one ghosts it, so the two states exclude
    // each other.
    cap.isLit = own != nullptr;
    cap.isRinged = trigger;
    // The Caps Lock light shows only while Caps Lock triggers the shown layer.
    cap.hasIndicator = key.hasIndicator && trigger;
    cap.isInactive = !key.name;
    cap.isGhosted = !own && inherited;
    cap.isSelected = selected;
    cap.isPressed = false;
    cap.castsShadow = true;
    cap.returnNotch = notch;

    // Only actions that open an application or run a shortcut set an icon, inherited ones
    // included.
    if (shown && shown->asAction())
        if (const MacAction* action = shown->asAction()->asMacAction()) {
            if (const auto* app = action->asApplication())
                cell.iconBundleID = app->id;
            else if (action->asShortcut())
                cell.iconBundleID = std::string(MappingRowMetrics::shortcutsBundleID);
        }

    cell.badge = changeBadge(key, own != nullptr, inputs.changedKeys);
    cell.hitRadius = 0.16 * unit;
    cell.isButton = inputs.isInteractive && key.name.has_value();
    cell.hasMenu = inputs.hasEditingModel && key.name.has_value();
    cell.isSelected = selected;
    cell.accessibilityLabel = key.name ? keyboard.displayName(*key.name) : key.label;
    cell.accessibilityValue = shown ? KeyTexts::glyphText(*shown, keyboard) : "No mapping";
    // A key can be changed and have no mapping, for example after its mapping was removed; it then
    // reads "No mapping, changed".
    if (key.name && inputs.changedKeys.contains(*key.name)) cell.accessibilityValue += ", changed";
    // The first text that applies wins: trigger or inherited help, the mapping, the key's word,
    // its label. A cell that is not interactive keeps its default help.
    if (inputs.isInteractive) {
        if (auto help = keyHelpText(key, own, inherited, trigger, inputs))
            cell.help = *help;
        else if (shown)
            cell.help = KeyTexts::glyphText(*shown, keyboard);
        else if (key.word)
            cell.help = *key.word;
        else
            cell.help = key.label;
    }
    return cell;
}

KeyPressLook keyPressLook(bool isPressed, bool reduceMotion) {
    if (!isPressed) return {};
    // With reduced motion the first value drops from 1 to 0, while 0.85 stays, so a press still
    // changes the look.
    return {reduceMotion ? 0.0 : 1.0, 0.85};
}

} // namespace lorvo
