// SPDX-License-Identifier: MIT
#pragma once

#include "model/MappingReservationConflict.h"
#include "model/Profile.h"
#include "ui/kit/KeyboardPresentation.h"

#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

class AppModel;

// What the layer page shows for the selected layer of the current profile:
// the header's keycap, name and subtitle, the reservation card, the keyboard's
// trigger inputs, the trackpad picture's width and the trigger note.
class LayerPageState {
public:
    static constexpr std::string_view baseSubtitle = "Always active · used when no other layer is active";
    static constexpr std::string_view reservationTitle = "Mapping uses a layer trigger";
    static constexpr std::string_view reviewTitle = "Review mapping";
    static constexpr std::string_view triggerNote =
        "The layer trigger is not shown on this keyboard. Its assignment is preserved.";

    struct Header {
        std::string keycapLabel; // the trigger's glyph text, "·" for the base layer
        bool isRinged = false;
        bool hasIndicator = false; // Caps Lock
        bool isNameEditable = false;
        std::string subtitle;

        friend bool operator==(const Header&, const Header&) = default;
    };
    struct ReservationCard {
        std::string message;
        MappingReservationConflict conflict;

        friend bool operator==(const ReservationCard&, const ReservationCard&) = default;
    };

    LayerPageState(Profile profile, Layer layer, const KeyboardPresentation& keyboard);
    // The model's current profile and selected layer.
    LayerPageState(const AppModel& model, const KeyboardPresentation& keyboard);

    Header header() const;
    // "Hold ⇪ · tap sends ⎋": how the layer is reached and what its tap does.
    std::string subtitle() const;
    // The first conflict of the whole profile, whichever layer is shown.
    std::optional<ReservationCard> reservationCard() const;
    // The keyboard's trigger name: the trigger's glyph text, or "Base".
    std::string keyboardTriggerName() const;
    bool showsTrackpad() const { return layer_.trigger.has_value(); }
    // A trigger key the current board does not draw is kept, and said so.
    bool showsTriggerNote() const;
    // The trackpad picture's width for a scroll area `visibleWidth` wide.
    static double trackpadWidth(double visibleWidth);

private:
    std::string tapPart(const Action& tap) const;
    std::string targetName(const LayerTarget& target) const;

    Profile profile_;
    Layer layer_;
    const KeyboardPresentation& keyboard_;
};

// Selects the conflicting mapping: its layer, then its application, then its
// key, each through the model's own rules, in this order.
void reviewMapping(AppModel& model, const MappingReservationConflict& conflict);
// Empties the key selection, then the gesture selection.
void clearPageSelection(AppModel& model);
// Escape clears the selection only while there is one.
bool canClearPageSelection(const AppModel& model);

} // namespace lorvo
