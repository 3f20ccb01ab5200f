// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "model/KeyCatalog.h"
#include "model/Modifier.h"
#include "model/RawEnum.h"
#include "platform/KeyboardLayouts.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The source of the keyboard's shape and of the legends its keys carry in the
// user's current keyboard layout. The application makes one over the desktop's
// layouts and hands it to every window that draws or names keys (tests, the
// probe and benchmarks make theirs over the simulated layouts); every keyboard
// picture and the key texts read it. It changes only on a refresh, never per
// key event. Main thread only.
class KeyboardPresentation {
public:
    // The physical shape of the keyboard; stored as "ANSI", "ISO" or "JIS".
    enum class Shape { ansi, iso, jis };

    // What a key shows: the legend printed on it, and what it types with Shift
    // when that is not merely the other case of the legend.
    struct Legend {
        std::string normal;
        std::optional<std::string> shifted;

        friend bool operator==(const Legend&, const Legend&) = default;
    };

    // What a change notification is about; `commandLegends` is announced
    // before it changes, the others after.
    enum class Field { commandLegends, shape, legends, detectedShape, shapeOverride };

    using Observer = std::function<void(Field)>;
    // Keeps an observer registered while it lives.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&&) noexcept = default;
        Observation& operator=(Observation&&) noexcept = default;
        ~Observation() = default;

    private:
        friend class KeyboardPresentation;
        explicit Observation(std::shared_ptr<Observer> observer) : observer_(std::move(observer)) {}
        std::shared_ptr<Observer> observer_;
    };

    static constexpr std::string_view preferenceKey = "LorvoKeyboardShape";

    // Reads the stored shape (removing a stored text that is none of the
    // three), refreshes, and follows the layouts' changes.
    KeyboardPresentation(std::shared_ptr<UserDefaults> defaults, std::shared_ptr<KeyboardLayouts> layouts,
                         Scheduler& scheduler);
    KeyboardPresentation(const KeyboardPresentation&) = delete;
    KeyboardPresentation& operator=(const KeyboardPresentation&) = delete;
    ~KeyboardPresentation();

    // The letter, digit and punctuation keys and the ISO and JIS keys "isoSection",
    // "jisYen" and "jisUnderscore", in catalogue order: the keys with live legends.
    static std::span<const KeyCatalog::Key* const> legendKeys();

    // The shape every keyboard picture draws: the override when set, else the detected one.
    Shape shape() const { return shape_; }
    Shape detectedShape() const { return detectedShape_; }
    // The shape the user chose; none means detect. Setting it stores it under
    // "LorvoKeyboardShape" (removing the key for none) and refreshes.
    std::optional<Shape> shapeOverride() const { return override_; }
    void setShapeOverride(std::optional<Shape> shape);

    const std::map<std::string, Legend, std::less<>>& legends() const { return legends_; }
    const std::map<std::string, std::string, std::less<>>& commandLegends() const { return commandLegends_; }

    // The keyboard type the event tap saw last; none until it reports one.
    std::optional<std::uint32_t> observedKeyboardType() const { return observedKeyboardType_; }
    void setObservedKeyboardType(std::optional<std::uint32_t> type) { observedKeyboardType_ = type; }
    // A keyboard type the event tap reports: kept and refreshed for when it
    // lies in 1 to 32767 and differs from the one kept; ignored otherwise.
    void keyboardTypeReported(std::uint32_t type);
    // Keyboards were attached or removed: forget the observed type and refresh.
    void keyboardsChanged();

    // Detects the shape again and recomputes every legend.
    void refresh();
    // Refreshes on a later turn of the main loop (for the layout, activation and wake notifications).
    void scheduleRefresh();

    // The key's live plain legend; its catalogue label when it has none; the
    // name itself for a name the catalogue lacks.
    std::string legend(std::string_view name) const;
    // With Command among `modifiers`, the key's Command legend when it has one;
    // otherwise the plain legend.
    std::string legend(std::string_view name, std::span<const Modifier> modifiers) const;
    // The key's name in sentences and lists: "Left Super" … "Fn", "Caps Lock",
    // else the live legend, else the catalogue title; unknown names unchanged.
    std::string displayName(std::string_view name) const;

    Observation observe(Observer observer);

private:
    void persistOverride();
    void clearLegends();
    void notify(Field field);

    std::shared_ptr<UserDefaults> defaults_;
    std::shared_ptr<KeyboardLayouts> layouts_;
    Scheduler& scheduler_;
    std::optional<std::uint32_t> observedKeyboardType_;
    std::map<std::string, std::string, std::less<>> commandLegends_;
    Shape shape_ = Shape::ansi;
    std::map<std::string, Legend, std::less<>> legends_;
    Shape detectedShape_ = Shape::ansi;
    std::optional<Shape> override_;
    std::vector<std::weak_ptr<Observer>> observers_;
    // Lets deferred refreshes see whether the presentation still exists.
    LivenessToken<KeyboardPresentation> self_{this};
};

template <> struct RawEnumTraits<KeyboardPresentation::Shape> {
    static constexpr std::string_view typeName = "Shape";
    static constexpr std::array<std::string_view, 3> rawValues{"ANSI", "ISO", "JIS"};
};

} // namespace lorvo
