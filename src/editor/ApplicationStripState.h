// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class AppModel;

// The application in front, as the strip names it.
struct FrontmostApplication {
    std::string id;
    // Its name in the user's language; the strip says nothing without one.
    std::optional<std::string> name;

    friend bool operator==(const FrontmostApplication&, const FrontmostApplication&) = default;
};

// What the application context strip shows for the selected layer: the
// Default chip, one chip per application override in the order a file
// manager sorts their names, the line saying what the current context means,
// and which application is in front.
class ApplicationStripState {
public:
    static constexpr std::string_view defaultName = "Default";
    static constexpr std::string_view defaultSymbol = "keyboard";
    static constexpr std::string_view addTitle = "Add app";
    static constexpr std::string_view addSymbol = "plus";
    static constexpr std::string_view scrollLabel = "Application contexts";
    static constexpr std::string_view removeItem = "Remove app overrides…";
    static constexpr std::string_view removeAlertTitle = "Remove app overrides?";
    static constexpr std::string_view removeAlertMessage = "This app will use the default mappings for this layer.";
    static constexpr std::string_view removeButton = "Remove";
    static constexpr std::string_view cancelButton = "Cancel";
    static constexpr std::string_view pickerSubtitle = "Give its keys a different job in this layer.";
    static constexpr std::string_view defaultContextLine = "Default mappings apply in every app";

    static constexpr double chipsHeight = 44;
    static constexpr double spacing = 6;
    static constexpr double lineSpacing = 10;
    static constexpr double scrollAnimationSeconds = 0.18;

    struct Chip {
        std::string id;
        std::string name;
        bool isSelected = false;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    ApplicationStripState(const AppModel& model, std::optional<FrontmostApplication> frontmost);

    bool isDefaultSelected() const { return isDefaultSelected_; }
    const std::vector<Chip>& chips() const { return chips_; }
    // "Editing Mail · Unchanged keys use Default", or the default line.
    const std::string& contextLine() const { return contextLine_; }
    // "Active in Mail"; none when nothing named is in front.
    const std::optional<std::string>& activeLine() const { return activeLine_; }
    const std::optional<std::string>& activeApplicationID() const { return activeID_; }

private:
    bool isDefaultSelected_ = true;
    std::vector<Chip> chips_;
    std::string contextLine_;
    std::optional<std::string> activeLine_;
    std::optional<std::string> activeID_;
};

// The confirmation before an override is removed: one at most is pending.
class OverrideRemoval {
public:
    void arm(std::string id) { pending_ = std::move(id); }
    const std::optional<std::string>& pending() const { return pending_; }
    // "Remove": the override goes from the selected layer as one edit, and
    // the context falls back to Default when it was the one being edited.
    void confirm(AppModel& model);
    // "Cancel", or the alert closed any other way.
    void cancel() { pending_.reset(); }

private:
    std::optional<std::string> pending_;
};

// Where the chips scroll as the model changes. `observe` is called on each
// redraw; it answers with the chip to bring into view, if any.
class ApplicationStripScroller {
public:
    struct Request {
        std::string id;
        // The least movement that shows the chip, or the chip at the leading edge.
        bool toLeadingEdge = false;
        // Eased out over 0.18 s; never with Reduce Motion on, nor to the leading edge.
        bool animated = false;
        friend bool operator==(const Request&, const Request&) = default;
    };

    std::optional<Request> observe(const AppModel& model, bool reduceMotion);

private:
    bool seen_ = false;
    std::optional<UUID> layerID_;
    std::optional<std::string> applicationID_;
};

} // namespace lorvo
