// SPDX-License-Identifier: MIT
#pragma once

#include "model/LayerMapping.h"
#include "model/TrackpadGesture.h"
#include "ui/kit/ControlLooks.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/Palette.h"

#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// What a trackpad picture is given: the swipes of the layer or override
// shown, those that show through where it has none, the owner's selection,
// and whether its tiles can be chosen.
struct TrackpadInputs {
    Mappings mappings;
    Mappings inherited;
    std::optional<TrackpadGesture> selected;
    bool showsCaption = true;
    bool isSelectable = false;
};

// The decisions of the trackpad picture: the surface's size, where each of
// the four tiles sits and what it shows, which tile has the focus (the one
// under the pointer, else the selected one), the glow under it, the caption
// and the texts read to accessibility and shown as tooltips.
class TrackpadPictureState {
public:
    static constexpr double aspectRatio = 1.62;
    static constexpr double cornerRadius = 7;
    static constexpr double stackSpacing = 10;
    static constexpr double tileWidth = 48;
    static constexpr double tileHeight = 42;
    static constexpr double tileSpacing = 3;
    static constexpr double contentWidth = 34;
    static constexpr double contentHeight = 20;
    static constexpr double verticalInset = 25;
    static constexpr double horizontalInset = 28;
    static constexpr double arrowSize = 9;
    static constexpr double plusSize = 11;
    static constexpr double textSize = 13;
    static constexpr double minimumTextScale = 0.65;
    static constexpr double inheritedOpacity = 0.6;
    static constexpr double inactiveScale = 0.96;
    static constexpr double scaleAnimationSeconds = 0.16;
    static constexpr double glowRadius = 52;
    static constexpr double glowOpacity = 0.055;
    static constexpr double previewSize = 40;
    static constexpr std::string_view shortcutsBundleID = "com.apple.shortcuts";

    static constexpr std::string_view accessibilityLabel = "Trackpad, two-finger gestures";
    static constexpr std::string_view idleCaption = "Two-finger swipes";

    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Point {
        double x = 0;
        double y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };

    // What a tile's content box holds.
    struct Content {
        enum class Kind { empty, plus, applicationIcon, symbol, text };
        Kind kind = Kind::empty;
        std::string bundleID; // applicationIcon: whose icon
        std::string symbol;   // symbol, or what an application icon falls back to
        std::string text;     // text: the glyph text
        friend bool operator==(const Content&, const Content&) = default;
    };

    struct Tile {
        TrackpadGesture gesture = TrackpadGesture::up;
        std::string arrowSymbol;
        bool isVertical = true; // arrow above or below the content, else beside it
        bool arrowFirst = true; // above, or left of the content
        Point centre;           // in the surface's coordinates
        const PaletteColor* arrowInk = nullptr;
        Content content;
        const PaletteColor* contentInk = nullptr;
        double contentOpacity = 1;
        double contentScale = 1;
        bool isActive = false;
        bool isSelected = false; // the accessibility trait: the owner's selection only
        std::string accessibilityLabel;
        std::string tooltip;
    };

    // The appearance's share of the surface's drawing.
    struct SurfaceLook {
        double baseOpacity = 0;      // black under everything
        double borderTopOpacity = 0; // black at the top of the outer border
        friend bool operator==(const SurfaceLook&, const SurfaceLook&) = default;
    };

    TrackpadPictureState(const TrackpadInputs& inputs, std::optional<TrackpadGesture> hovered,
                         const KeyboardPresentation& keyboard);

    // The largest 1.62 : 1 rectangle inside what the owner offers.
    static Size surface(Size offered);
    // The whole picture's height for a width: the surface, and the caption line below.
    static double height(double width, bool showsCaption, double captionHeight);
    static Point tileCentre(TrackpadGesture gesture, Size surface);
    static SurfaceLook surfaceLook(AppearanceMatch appearance);
    // Seconds a change of a tile's scale takes; 0 changes it at once.
    static double scaleAnimation(bool reduceMotion) { return reduceMotion ? 0 : scaleAnimationSeconds; }

    // The own swipe, else the one showing through, else none.
    const LayerMapping* mapping(TrackpadGesture gesture) const;
    bool isInherited(TrackpadGesture gesture) const;
    std::optional<TrackpadGesture> focus() const { return hovered_ ? hovered_ : inputs_.selected; }
    Tile tile(TrackpadGesture gesture, Size surface) const;
    // The glow's centre in unit coordinates of the surface, while there is a focus.
    std::optional<Point> glowCentre(Size surface) const;
    // "Swipe up · ⌘C", "Swipe up · Unassigned", or "Two-finger swipes".
    std::string caption() const;

private:
    std::string glyphText(TrackpadGesture gesture) const;
    Content content(TrackpadGesture gesture) const;

    const TrackpadInputs& inputs_;
    std::optional<TrackpadGesture> hovered_;
    const KeyboardPresentation& keyboard_;
};

} // namespace lorvo
