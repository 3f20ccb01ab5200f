// SPDX-License-Identifier: MIT
#include "ui/kit/TrackpadPictureState.h"

#include "model/RawEnum.h"
#include "ui/kit/KeyTexts.h"

#include <algorithm>

namespace lorvo {

// Turns the swipe mappings, the selection and the hovered swipe into plain values for a view to
// draw, and paints nothing itself. mapping() looks a swipe up by its raw value, and the content,
// texts, ink and opacity put together in tile() follow from what it finds. focus() decides which
// tile is active, where the glow sits and what the caption names. The object refers to the inputs
// and the keyboard without copying them, so both have to outlive it.
TrackpadPictureState::TrackpadPictureState(const TrackpadInputs& inputs, std::optional<TrackpadGesture> hovered,
                                           const KeyboardPresentation& keyboard)
    : inputs_(inputs), hovered_(hovered), keyboard_(keyboard) {}

// The width decides until the offered height runs short: 320 by 300 gives 320 by about 197.5,
// while 320 by 100 gives 162 by 100. A negative offer ends as an empty size.
TrackpadPictureState::Size TrackpadPictureState::surface(Size offered) {
    const double width = std::max(0.0, std::min(offered.width, offered.height * aspectRatio));
    return {width, width / aspectRatio};
}

double TrackpadPictureState::height(double width, bool showsCaption, double captionHeight) {
    const double surfaceHeight = std::max(0.0, width) / aspectRatio;
    return showsCaption ? surfaceHeight + stackSpacing + captionHeight : surfaceHeight;
}

// The insets are fixed distances from the edges and don't scale with the surface. At 324 by 200
// the centres are up (162, 25), down (162, 175), left (28, 100) and right (296, 100).
TrackpadPictureState::Point TrackpadPictureState::tileCentre(TrackpadGesture gesture, Size surface) {
    switch (gesture) {
    case TrackpadGesture::up: return {surface.width / 2, verticalInset};
    case TrackpadGesture::down: return {surface.width / 2, surface.height - verticalInset};
    case TrackpadGesture::left: return {horizontalInset, surface.height / 2};
    case TrackpadGesture::right: return {surface.width - horizontalInset, surface.height / 2};
    }
    return {};
}

TrackpadPictureState::SurfaceLook TrackpadPictureState::surfaceLook(AppearanceMatch appearance) {
    if (appearance == AppearanceMatch::darkAqua) return {0.7, 0.55};
    return {0.22, 0.16};
}

// The result points into the maps of the inputs, so it must not be kept once those maps change.
const LayerMapping* TrackpadPictureState::mapping(TrackpadGesture gesture) const {
    const std::string_view name = rawValue(gesture);
    if (const auto own = inputs_.mappings.find(std::string(name)); own != inputs_.mappings.end()) return &own->second;
    if (const auto below = inputs_.inherited.find(std::string(name)); below != inputs_.inherited.end())
        return &below->second;
    return nullptr;
}

bool TrackpadPictureState::isInherited(TrackpadGesture gesture) const {
    const std::string name(rawValue(gesture));
    // An own mapping hides the inherited one, so a swipe present in both maps doesn't count as
    // inherited.
    return !inputs_.mappings.contains(name) && inputs_.inherited.contains(name);
}

std::string TrackpadPictureState::glyphText(TrackpadGesture gesture) const {
    const LayerMapping* shown = mapping(gesture);
    return shown ? KeyTexts::glyphText(*shown, keyboard_) : std::string();
}

TrackpadPictureState::Content TrackpadPictureState::content(TrackpadGesture gesture) const {
    using Kind = Content::Kind;
    const LayerMapping* shown = mapping(gesture);
    if (!shown) return {inputs_.isSelectable ? Kind::plus : Kind::empty, {}, inputs_.isSelectable ? "plus" : "", {}};
    const Action* action = shown->asAction();
    // A mapping that is no action, or an action that is no Mac action, leaves this null and is
    // shown as glyph text at the end.
    if (const MacAction* mac = action ? action->asMacAction() : nullptr) {
        switch (mac->kind()) {
        case MacAction::Case::application: return {Kind::applicationIcon, mac->asApplication()->id, "app", {}};
        // Every Shortcut shows the Shortcuts' own icon, whichever it runs.
        case MacAction::Case::shortcut:
            return {Kind::applicationIcon, std::string(shortcutsBundleID), "square.stack.3d.up", {}};
        case MacAction::Case::file: return {Kind::symbol, {}, "folder", {}};
        case MacAction::Case::url: return {Kind::symbol, {}, "link", {}};
        }
    }
    return {Kind::text, {}, {}, KeyTexts::glyphText(*shown, keyboard_)};
}

TrackpadPictureState::Tile TrackpadPictureState::tile(TrackpadGesture gesture, Size surface) const {
    Tile tile;
    const std::string name(rawValue(gesture));
    tile.gesture = gesture;
    tile.arrowSymbol = "arrow." + name;
    tile.isVertical = gesture == TrackpadGesture::up || gesture == TrackpadGesture::down;
    tile.arrowFirst = gesture == TrackpadGesture::up || gesture == TrackpadGesture::left;
    tile.centre = tileCentre(gesture, surface);
    // Hover wins over the selection here but not in isSelected. With left selected and the pointer
    // on up, up is active at full scale, while left stays selected and shrinks to 0.96.
    tile.isActive = focus() == gesture;
    tile.isSelected = inputs_.selected == gesture;
    tile.arrowInk = tile.isActive ? &Palette::textPrimary : &Palette::textTertiary;
    tile.content = content(gesture);
    const bool assigned = mapping(gesture) != nullptr;
    tile.contentInk = assigned ? &Palette::textPrimary : &Palette::textTertiary;
    tile.contentOpacity = isInherited(gesture) ? inheritedOpacity : 1;
    tile.contentScale = tile.isActive ? 1 : inactiveScale;
    const std::string glyph = glyphText(gesture);
    tile.accessibilityLabel = "Swipe " + name + ", " + (assigned ? glyph : "unassigned");
    tile.tooltip = "Swipe " + name + ": " + (assigned ? glyph : "Assign a shortcut or action");
    return tile;
}

std::optional<TrackpadPictureState::Point> TrackpadPictureState::glowCentre(Size surface) const {
    const auto focused = focus();
    // An empty surface has no unit coordinates; the check keeps the divisions below from dividing
    // by zero.
    if (!focused || surface.width <= 0 || surface.height <= 0) return std::nullopt;
    const Point centre = tileCentre(*focused, surface);
    return Point{centre.x / surface.width, centre.y / surface.height};
}

std::string TrackpadPictureState::caption() const {
    const auto focused = focus();
    if (!focused) return std::string(idleCaption);
    const std::string text = mapping(*focused) ? glyphText(*focused) : "Unassigned";
    return "Swipe " + std::string(rawValue(*focused)) + " · " + text;
}

} // namespace lorvo
