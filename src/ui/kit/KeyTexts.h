// SPDX-License-Identifier: MIT
#pragma once

#include "model/KeyBinding.h"
#include "model/Layer.h"
#include "model/LayerMapping.h"
#include "model/LayerTrigger.h"
#include "model/Profile.h"
#include "ui/kit/KeyboardPresentation.h"

#include <optional>
#include <string>

// The compact texts every view shows for triggers, sent keys and mappings,
// with modifier glyphs and the legends of the user's keyboard layout. Pure
// functions of their arguments and the presentation's current legends.
namespace lorvo::KeyTexts {

// The requirements' glyphs in stored order, then the key's glyph or live legend: "⇧L⇪".
std::string glyphText(const LayerTrigger& trigger, const KeyboardPresentation& keyboard);
// The modifiers' glyphs once each in the order ⌘ ⌥ ⌃ ⇧ fn, then the key's
// legend as typed with them (its Command legend when Command is among them).
std::string legendText(const KeyBinding& binding, const KeyboardPresentation& keyboard);
// "▽", "✕", a binding's legend text, "Toggle layer", "One-shot layer" or the Mac action's title.
std::string glyphText(const LayerMapping& mapping, const KeyboardPresentation& keyboard);
// The before and after texts of history rows: "No direct mapping", "Pass
// through", "Block key", the glyph text, or the layer action naming its target.
std::string describe(const std::optional<LayerMapping>& mapping, const Profile& profile,
                     const KeyboardPresentation& keyboard);
// The mapping list's label: like the glyph text, but a sent key reads as its
// modifier glyphs, a blank and the key's display name (its Command legend with Command).
std::string keycapLabel(const LayerMapping& mapping, const KeyboardPresentation& keyboard);
// A trigger's key in words: the fixed keys by their own names ("Left Super"
// …), any other by its live legend.
std::string triggerKeyName(const TriggerKey& key, const KeyboardPresentation& keyboard);
// What a layer's chord badge shows: its trigger's glyph text, "·" for the base layer.
std::string badgeText(const Layer& layer, const KeyboardPresentation& keyboard);
// What the badge says to assistive technology: the trigger in words, each
// requirement's name in stored order and then the key's, joined by " + "
// ("Left Shift + Caps Lock"); "No trigger" for the base layer.
std::string badgeSpokenText(const Layer& layer, const KeyboardPresentation& keyboard);

} // namespace lorvo::KeyTexts
