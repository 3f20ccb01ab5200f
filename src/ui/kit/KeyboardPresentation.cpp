// SPDX-License-Identifier: MIT
#include "ui/kit/KeyboardPresentation.h"

#include "model/TriggerKey.h"
#include "ui/kit/LegendText.h"

#include <algorithm>
#include <array>

namespace lorvo {
namespace {

using Shape = KeyboardPresentation::Shape;

// The list points into the catalogue rather than copying keys, so the catalogue's keys must stay
// in place for as long as the list is used.
std::vector<const KeyCatalog::Key*> makeLegendKeys() {
    std::vector<const KeyCatalog::Key*> keys;
    for (const auto& key : KeyCatalog::keys()) {
        using Group = KeyCatalog::Group;
        const bool byGroup =
            key.group == Group::letters || key.group == Group::numbers || key.group == Group::punctuation;
        // These three are taken by name, whatever group the catalogue puts them in.
        const bool international = key.name == "isoSection" || key.name == "jisYen" || key.name == "jisUnderscore";
        if (byGroup || international) keys.push_back(&key);
    }
    return keys;
}

std::uint32_t keyboardType(Shape shape) {
    switch (shape) {
    case Shape::ansi: return KeyboardLayouts::ansiKeyboardType;
    case Shape::iso: return KeyboardLayouts::isoKeyboardType;
    case Shape::jis: return KeyboardLayouts::jisKeyboardType;
    }
    return KeyboardLayouts::ansiKeyboardType;
}

// An unknown physical layout is drawn as ANSI, so detection always ends in a shape that can be
// drawn.
Shape shapeOf(PhysicalKeyboardLayout layout) {
    switch (layout) {
    case PhysicalKeyboardLayout::iso: return Shape::iso;
    case PhysicalKeyboardLayout::jis: return Shape::jis;
    case PhysicalKeyboardLayout::ansi:
    case PhysicalKeyboardLayout::unknown: break;
    }
    return Shape::ansi;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return LegendText::lowercased(a) == LegendText::lowercased(b);
}

} // namespace

KeyboardPresentation::KeyboardPresentation(std::shared_ptr<UserDefaults> defaults,
                                           std::shared_ptr<KeyboardLayouts> layouts, Scheduler& scheduler)
    : defaults_(std::move(defaults)), layouts_(std::move(layouts)), scheduler_(scheduler) {
    // Text that matches no shape leaves the override empty, and the persistOverride() below then
    // removes the stored key.
    if (const auto stored = defaults_->string(preferenceKey)) override_ = fromRawValue<Shape>(*stored);
    persistOverride();
    refresh();
    layouts_->onLayoutChanged = self_.guard([](KeyboardPresentation& self) { self.scheduleRefresh(); });
}

// The layouts are shared and may outlive the presentation, so their callback is cleared here.
KeyboardPresentation::~KeyboardPresentation() { layouts_->onLayoutChanged = nullptr; }

std::span<const KeyCatalog::Key* const> KeyboardPresentation::legendKeys() {
    // Built on the first call and never changed afterwards, which keeps every returned span valid.
    static const std::vector<const KeyCatalog::Key*> keys = makeLegendKeys();
    return keys;
}

void KeyboardPresentation::setShapeOverride(std::optional<Shape> shape) {
    if (override_ != shape) {
        override_ = shape;
        // Observers hear this before refresh() has run, so shape() may still give the old shape.
        // With ANSI detected and no override, choosing ISO announces shapeOverride first and shape
        // after it; clearing it again goes the same way.
        notify(Field::shapeOverride);
    }
    persistOverride();
    refresh();
}

void KeyboardPresentation::persistOverride() {
    if (override_) {
        defaults_->set(preferenceKey, UserDefaultsValue::text(std::string(rawValue(*override_))));
    } else {
        defaults_->remove(preferenceKey);
    }
}

void KeyboardPresentation::keyboardTypeReported(std::uint32_t type) {
    // An empty observed type equals no number, so the first report in range passes. A repeated
    // type returns here and costs no refresh, however often it is reported.
    if (type < 1 || type > 32767 || observedKeyboardType_ == type) return;
    observedKeyboardType_ = type;
    refresh();
}

void KeyboardPresentation::keyboardsChanged() {
    // With nothing observed, refresh() asks the layouts for the current type, and the next report
    // counts as new even if it repeats the old number.
    observedKeyboardType_.reset();
    refresh();
}

void KeyboardPresentation::scheduleRefresh() {
    scheduler_.post(self_.guard([](KeyboardPresentation& self) { self.refresh(); }));
}

void KeyboardPresentation::refresh() {
    const std::uint32_t type = observedKeyboardType_ ? *observedKeyboardType_ : layouts_->currentKeyboardType();
    const Shape detected = shapeOf(layouts_->physicalLayout(type));
    // Each shape is stored before its notification, so an observer that reads it back gets the new
    // value.
    if (detected != detectedShape_) {
        detectedShape_ = detected;
        notify(Field::detectedShape);
    }
    const Shape shown = override_.value_or(detected);
    if (shown != shape_) {
        shape_ = shown;
        notify(Field::shape);
    }
    // An override also decides the type used for translation, so the legends fit the drawn shape
    // rather than the attached keyboard.
    const std::uint32_t translationType = override_ ? keyboardType(*override_) : type;

    const auto layout = layouts_->currentLayout();
    if (!layout) {
        // The shapes above are already up to date; only the legends go, and legend() falls back to
        // catalogue labels.
        clearLegends();
        return;
    }
    // Both maps are built aside and compared with the current ones, so a refresh that changes
    // nothing notifies nobody.
    std::map<std::string, Legend, std::less<>> legends;
    std::map<std::string, std::string, std::less<>> commands;
    for (const auto* key : legendKeys()) {
        const auto translate = [&](KeyTranslationState state) {
            return LegendText::showable(layout->translate(key->code, state, translationType));
        };
        const auto plain = translate(KeyTranslationState::plain);
        // A key without a showable plain legend is left out of both maps, even if it types
        // something with Command.
        if (!plain) continue;
        const auto shift = translate(KeyTranslationState::shift);
        const auto command = translate(KeyTranslationState::command);
        const bool shiftIsOtherCase = shift && sameIgnoringCase(*shift, *plain);

        Legend legend;
        const std::string upper = LegendText::uppercased(*plain);
        // Plain "a" with Shift "A" gives the legend "A" and no shifted one; "1" with "!" keeps
        // both. The plain text also stays when its uppercase form is not a single character.
        legend.normal = shiftIsOtherCase && LegendText::isOneCharacter(upper) ? upper : *plain;
        if (command) {
            std::string commandLegend = LegendText::uppercased(*command);
            if (!LegendText::isOneCharacter(commandLegend)) commandLegend = *command;
            commands.emplace(key->name, std::move(commandLegend));
        }
        if (shift && !shiftIsOtherCase) legend.shifted = shift;
        legends.emplace(key->name, std::move(legend));
    }
    // Announced while commandLegends() still returns the old map; the assignment must stay below.
    if (commands != commandLegends_) notify(Field::commandLegends);
    commandLegends_ = std::move(commands);
    if (legends != legends_) {
        legends_ = std::move(legends);
        notify(Field::legends);
    }
}

void KeyboardPresentation::clearLegends() {
    if (!commandLegends_.empty()) {
        notify(Field::commandLegends);
        commandLegends_.clear();
    }
    if (!legends_.empty()) {
        legends_.clear();
        notify(Field::legends);
    }
}

std::string KeyboardPresentation::legend(std::string_view name) const {
    const auto* key = KeyCatalog::anyKey(name);
    if (!key) return std::string(name);
    if (const auto found = legends_.find(key->name); found != legends_.end()) return found->second.normal;
    return std::string(key->label);
}

std::string KeyboardPresentation::legend(std::string_view name, std::span<const Modifier> modifiers) const {
    if (std::ranges::find(modifiers, Modifier::command) != modifiers.end()) {
        if (const auto* key = KeyCatalog::key(name)) {
            // A key without a Command legend falls through to the plain one.
            if (const auto found = commandLegends_.find(key->name); found != commandLegends_.end()) {
                return found->second;
            }
        }
    }
    return legend(name);
}

std::string KeyboardPresentation::displayName(std::string_view name) const {
    const auto* key = KeyCatalog::anyKey(name);
    if (!key) return std::string(name);
    const TriggerKey trigger = TriggerKey::fromCode(key->name);
    // Triggers that are not ordinary keys name themselves. Caps Lock is let through to the check
    // by code below, which comes before the live legends.
    if (!trigger.isKey() && trigger.kind() != TriggerKey::Case::capsLock) return trigger.displayName();
    if (key->code == KeyCatalog::capsLockCode) return "Caps Lock";
    if (const auto found = legends_.find(key->name); found != legends_.end()) return found->second.normal;
    return key->title();
}

// The list holds only weak references, so the returned Observation is the sole owner: dropping it
// ends the registration. Expired entries are swept out here, at the next registration.
KeyboardPresentation::Observation KeyboardPresentation::observe(Observer observer) {
    auto shared = std::make_shared<Observer>(std::move(observer));
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    observers_.push_back(shared);
    return Observation(std::move(shared));
}

void KeyboardPresentation::notify(Field field) {
    // The loop runs over a copy because an observer may call observe(), which changes the list.
    // One added meanwhile hears only later notifications, and one whose Observation has gone by
    // its turn is skipped.
    const auto observers = observers_;
    for (const auto& weak : observers) {
        if (const auto observer = weak.lock()) (*observer)(field);
    }
}

} // namespace lorvo
