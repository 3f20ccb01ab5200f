// SPDX-License-Identifier: MIT
#include "history/ProfileHistoryBrowser.h"

#include "history/HistoryTexts.h"
#include "ui/kit/KeyTexts.h"

#include <algorithm>
#include <utility>

namespace lorvo {

namespace {

// Copies the history and leaves the stored order alone. The sort is stable, so entries with the
// same time keep the order they have in the history. Without a history the result is empty.
std::vector<ProfileHistoryEntry> newestFirst(const ProfileHistory& history) {
    if (!history) return {};
    std::vector<ProfileHistoryEntry> entries = *history;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ProfileHistoryEntry& a, const ProfileHistoryEntry& b) { return a.savedAt > b.savedAt; });
    return entries;
}

// Null without a profile, without an id or when no layer has it. The pointer refers into the
// profile's layer list and goes stale when that list changes.
const Layer* layerWithID(const Profile* profile, const std::optional<UUID>& id) {
    if (!profile || !id) return nullptr;
    const auto found = std::ranges::find(profile->layers, *id, &Layer::id);
    return found == profile->layers.end() ? nullptr : &*found;
}

std::vector<UUID> idsOf(const std::vector<ProfileHistoryEntry>& entries) {
    std::vector<UUID> ids;
    ids.reserve(entries.size());
    for (const ProfileHistoryEntry& entry : entries) ids.push_back(entry.id);
    return ids;
}

} // namespace

// `entries_` is computed from `history_`, so `history_` must be declared first in the class, as
// members are initialised in that order. Comparisons and selection are left for appear() to fill.
ProfileHistoryBrowser::ProfileHistoryBrowser(std::optional<Profile> profile, ProfileHistory history,
                                             std::optional<UUID> initialEntryID, Restore onRestore,
                                             std::function<void()> onClose, Services services)
    : profile_(std::move(profile)), history_(std::move(history)), initialEntryID_(initialEntryID),
      onRestore_(std::move(onRestore)), onClose_(std::move(onClose)), services_(services),
      entries_(newestFirst(history_)) {}

void ProfileHistoryBrowser::changed() const {
    if (onChange) onChange();
}

void ProfileHistoryBrowser::close() const {
    if (onClose_) onClose_();
}

// Sets the starting state when the page is shown: the requested entry, else the newest one, else
// no selection. The steps depend on each other, as the layer is looked up in the version that the
// selection displays.
void ProfileHistoryBrowser::appear() {
    refreshComparisons();
    if (initialEntryID_) {
        // The id is taken as given. If no entry has it, selectedEntry finds none and the current
        // profile is displayed.
        selection_ = Selection::saved(*initialEntryID_);
    } else if (!entries_.empty()) {
        selection_ = Selection::saved(entries_.front().id);
    }
    const Layer* layer = selectedLayer();
    selectedLayerID_ = layer ? std::optional(layer->id) : std::nullopt;
    focusedVersion_ = selection_;
    changed();
}

// Takes in a new profile and history while the page is open. The entries and comparisons are
// rebuilt before the selection is touched, because setSelection looks up the displayed version.
// Pointers got earlier from selectedEntry, displayedVersion or selectedLayer must not be used
// after this.
void ProfileHistoryBrowser::update(std::optional<Profile> profile, ProfileHistory history) {
    // Taken before the entries are replaced, to tell below whether the set or order of versions
    // changed.
    const std::vector<UUID> previousIDs = idsOf(entries_);
    profile_ = std::move(profile);
    history_ = std::move(history);
    entries_ = newestFirst(history_);
    refreshComparisons();
    if (idsOf(entries_) != previousIDs && selection_ && selection_->savedID) {
        const UUID id = *selection_->savedID;
        const bool kept =
            std::ranges::any_of(entries_, [&](const ProfileHistoryEntry& entry) { return entry.id == id; });
        // The selected version is gone from the history, so the view goes back to the current
        // profile, which also clears the selected key and the status.
        if (!kept) setSelection(Selection::current());
    }
    changed();
}

// Null for the current profile, for no selection and for an id that is no longer listed. The
// result points into `entries_`, which update() replaces.
const ProfileHistoryEntry* ProfileHistoryBrowser::selectedEntry() const {
    if (!selection_ || !selection_->savedID) return nullptr;
    for (const ProfileHistoryEntry& entry : entries_) {
        if (entry.id == *selection_->savedID) return &entry;
    }
    return nullptr;
}

// The saved version if one is selected, else the current profile; null when there is neither.
const Profile* ProfileHistoryBrowser::displayedVersion() const {
    if (const ProfileHistoryEntry* entry = selectedEntry()) return &entry->profile;
    return profile_ ? &*profile_ : nullptr;
}

// Returns the chosen layer if the displayed version has it. Otherwise the first layer with a
// trigger is taken, and only then the first without one. With a base layer followed by one that
// has a trigger, the second is previewed.
const Layer* ProfileHistoryBrowser::selectedLayer() const {
    const Profile* version = displayedVersion();
    if (!version) return nullptr;
    if (selectedLayerID_) {
        for (const Layer& layer : version->layers) {
            if (layer.id == *selectedLayerID_) return &layer;
        }
    }
    for (const Layer& layer : version->layers) {
        if (layer.trigger) return &layer;
    }
    for (const Layer& layer : version->layers) {
        if (!layer.trigger) return &layer;
    }
    return nullptr;
}

// Must keep the same order of preference as the fallback in selectedLayer, so that the stored id
// and the layer shown agree.
std::optional<UUID> ProfileHistoryBrowser::defaultLayerID(const Profile* version) const {
    if (!version) return std::nullopt;
    for (const Layer& layer : version->layers) {
        if (layer.trigger) return layer.id;
    }
    for (const Layer& layer : version->layers) {
        if (!layer.trigger) return layer.id;
    }
    return std::nullopt;
}

const std::vector<ProfileHistoryChange>& ProfileHistoryBrowser::selectedChanges() const {
    // One empty list that outlives the call, since the method returns a reference even when there
    // is nothing to return.
    static const std::vector<ProfileHistoryChange> none;
    const ProfileHistoryEntry* entry = selectedEntry();
    if (!entry) return none;
    const auto found = comparisons_.find(entry->id);
    return found == comparisons_.end() ? none : found->second;
}

bool ProfileHistoryBrowser::displayedMatchesCurrent() const {
    const Profile* version = displayedVersion();
    // With a profile missing on either side, this is a match only if both are missing.
    if (!version || !profile_) return !version && !profile_;
    return *version == *profile_;
}

std::vector<Date> ProfileHistoryBrowser::days() const {
    std::vector<Date> days;
    for (const ProfileHistoryEntry& entry : entries_) {
        const Date day = services_.calendar.startOfDay(entry.savedAt);
        // The entries run from newest to oldest, so the days come out in that order too, each
        // once.
        if (std::ranges::find(days, day) == days.end()) days.push_back(day);
    }
    return days;
}

Mappings ProfileHistoryBrowser::previewedMappings() const {
    const Layer* layer = selectedLayer();
    return layer ? layer->mappingsForApplication(selectedApplicationID_) : Mappings{};
}

Mappings ProfileHistoryBrowser::previewedGestures() const {
    const Layer* layer = selectedLayer();
    return layer ? layer->gesturesForApplication(selectedApplicationID_) : Mappings{};
}

// Collects what the layers below `layer` would supply for keys that it does not map itself, in the
// selected application's context. A layer that is not in the profile inherits nothing.
Mappings ProfileHistoryBrowser::inheritedMappings(const Layer& layer, const Profile& profile) const {
    // The position in the stored list decides, not the trigger.
    const auto position = std::ranges::find(profile.layers, layer.id, &Layer::id);
    Mappings inherited;
    if (position == profile.layers.end()) return inherited;
    for (auto lower = profile.layers.begin(); lower != position; ++lower) {
        for (auto& [key, mapping] : lower->mappingsForApplication(selectedApplicationID_)) {
            // Later layers overwrite earlier ones, and transparent entries are skipped. If the
            // first layer maps a key to X and the second has it transparent, X remains; if the
            // second maps it to Y, Y wins.
            if (!mapping.isTransparent()) inherited.insert_or_assign(key, std::move(mapping));
        }
    }
    if (inherited.empty()) return inherited;
    // Drops each key the layer has an entry for, transparent or not, so the result does not
    // overlap with the layer's own mappings.
    for (const auto& [key, mapping] : layer.mappingsForApplication(selectedApplicationID_)) inherited.erase(key);
    return inherited;
}

std::set<std::string, std::less<>> ProfileHistoryBrowser::previewChangedKeys() const {
    std::set<std::string, std::less<>> keys;
    const Layer* layer = selectedLayer();
    if (!layer) return keys;
    for (const ProfileHistoryChange& change : selectedChanges()) {
        // Both application ids may be empty, which matches changes of the default context while no
        // application is selected.
        if (change.key && change.layerID == layer->id && change.applicationID == selectedApplicationID_) {
            keys.insert(*change.key);
        }
    }
    return keys;
}

double ProfileHistoryBrowser::previewKeyboardWidth(double width, double height) {
    // The floor holds for the height term only: a narrow area gives a narrower keyboard.
    return std::min({std::max((height - 270) * 2.2, 480.0), width - 48, 680.0});
}

std::string ProfileHistoryBrowser::changeLocation(const ProfileHistoryChange& change) const {
    static constexpr std::string_view separator = " \u00B7 ";
    std::string location = change.layerName ? *change.layerName : std::string(HistoryTexts::unnamedProfile);
    if (change.applicationID) {
        // The id itself is shown if neither version has a name for the application.
        std::string name = *change.applicationID;
        // The saved version names the application first, then the current profile.
        for (const Profile* version : {displayedVersion(), profile_ ? &*profile_ : nullptr}) {
            const Layer* layer = layerWithID(version, change.layerID);
            if (!layer) continue;
            const auto found = layer->applications.find(*change.applicationID);
            if (found == layer->applications.end()) continue;
            name = found->second.name;
            break;
        }
        location.append(separator).append(name);
    } else if (change.key) {
        location.append(separator).append(HistoryTexts::defaultContext);
    }
    return location;
}

// Reads the value afresh from `profile` so that it is worded for display, and returns `stored`,
// the comparison's text, where that is not possible. Callers pair the current profile with
// `before` and the displayed version with `after`; mixing them would show the wrong side.
std::string ProfileHistoryBrowser::changeValue(const ProfileHistoryChange& change, const Profile* profile,
                                               const std::string& stored) const {
    const Layer* layer = layerWithID(profile, change.layerID);
    // Happens for a missing profile and for a layer that exists on one side only.
    if (!layer) return stored;
    const KeyboardPresentation& keyboard = services_.keyboard;
    // The application's own mappings are searched, not the layer's, so a missing entry means that
    // the default applies.
    if (change.key && change.applicationID) {
        const auto application = layer->applications.find(*change.applicationID);
        if (application == layer->applications.end()) return std::string(HistoryTexts::useDefault);
        const auto mapping = application->second.mappings.find(*change.key);
        if (mapping == application->second.mappings.end()) return std::string(HistoryTexts::useDefault);
        return KeyTexts::describe(mapping->second, *profile, keyboard);
    }
    if (change.key) {
        const auto mapping = layer->mappings.find(*change.key);
        // An empty optional lets describe word the case of a key without a mapping.
        return KeyTexts::describe(mapping == layer->mappings.end() ? std::nullopt : std::optional(mapping->second),
                                  *profile, keyboard);
    }
    // The kind of setting is read from the end of the change's id, so these endings must match the
    // ids that the comparison builds.
    if (change.id.ends_with("/trigger")) {
        return layer->trigger ? KeyTexts::glyphText(*layer->trigger, keyboard) : std::string(HistoryTexts::baseTrigger);
    }
    if (change.id.ends_with("/tap") && layer->tapAction) {
        // A tap that switches a layer keeps the comparison's text, which names the layer.
        if (const KeyBinding* binding = layer->tapAction->asSendKey()) return KeyTexts::legendText(*binding, keyboard);
        if (const MacAction* action = layer->tapAction->asMacAction()) return action->title();
    }
    return stored;
}

// Gives headline and detail. The current profile supplies the "now" side and the displayed version
// the "after" side in each of the branches that show values.
std::pair<std::string, std::string> ProfileHistoryBrowser::changeSummary(const ProfileHistoryChange& change) const {
    const Profile* current = profile_ ? &*profile_ : nullptr;
    const Profile* displayed = displayedVersion();
    if (change.key) {
        return {services_.keyboard.displayName(*change.key) + " \u00B7 " + changeLocation(change),
                "Now: " + changeValue(change, current, change.before) +
                    ". After restore: " + changeValue(change, displayed, change.after)};
    }
    if (change.title == HistoryTexts::addLayerTitle) {
        // An added layer has its name in `after` and a removed one in `before`, as each exists on
        // one side only.
        return {"Add the \u201C" + change.after + "\u201D layer", std::string(HistoryTexts::addedLayerDetail)};
    }
    if (change.title == HistoryTexts::removeLayerTitle) {
        return {"Remove the \u201C" + change.before + "\u201D layer", std::string(HistoryTexts::removedLayerDetail)};
    }
    return {change.title + ": " + changeValue(change, displayed, change.after),
            changeLocation(change) + " \u00B7 Currently: " + changeValue(change, current, change.before)};
}

bool ProfileHistoryBrowser::isInspected(const ProfileHistoryChange& change) const {
    // The key is tested first because two empty optionals compare equal: without that test a
    // change without a key could count as inspected while no key is selected.
    return change.key && selectedKey_ == change.key && selectedLayerID_ == change.layerID &&
           selectedApplicationID_ == change.applicationID;
}

void ProfileHistoryBrowser::select(const Selection& selection) {
    setSelection(selection);
    changed();
}

// Does not call changed(); each caller does so once its own steps are done. Selecting the same
// thing again leaves the key and the status as they are.
void ProfileHistoryBrowser::setSelection(const Selection& selection) {
    if (selection_ == selection) return;
    selection_ = selection;
    selectedKey_.reset();
    status_.reset();
    const Profile* version = displayedVersion();
    // A layer that also exists in the new version stays selected, so that the same layer can be
    // compared across versions. The selected application is kept as well.
    if (version && selectedLayerID_ &&
        std::ranges::any_of(version->layers, [&](const Layer& layer) { return layer.id == *selectedLayerID_; })) {
        return;
    }
    selectedLayerID_ = defaultLayerID(version);
}

// Steps through the current profile followed by the entries, newest first, and stops at both ends.
// With two entries the indices run from 0 to 2, and down at 2 stays there. Left and right do
// nothing.
void ProfileHistoryBrowser::moveSelection(MoveDirection direction) {
    if (direction != MoveDirection::up && direction != MoveDirection::down) return;
    std::vector<Selection> order{Selection::current()};
    for (const ProfileHistoryEntry& entry : entries_) order.push_back(Selection::saved(entry.id));
    const Selection from = selection_.value_or(Selection::current());
    const auto found = std::ranges::find(order, from);
    // A selection that is no longer listed counts as the current profile, so down leads to the
    // newest entry.
    std::size_t index = found == order.end() ? 0 : static_cast<std::size_t>(found - order.begin());
    if (direction == MoveDirection::up && index > 0) --index;
    if (direction == MoveDirection::down && index + 1 < order.size()) ++index;
    setSelection(order[index]);
    focusedVersion_ = selection_;
    changed();
}

void ProfileHistoryBrowser::setFocusedVersion(std::optional<Selection> focused) {
    // Reporting the same focus again raises no further notification.
    if (focusedVersion_ == focused) return;
    focusedVersion_ = focused;
    changed();
}

void ProfileHistoryBrowser::selectPreviewLayer(const Layer& layer) {
    selectedLayerID_ = layer.id;
    // Application and key belong to the layer shown before, so the new layer starts in its default
    // context with no key selected.
    selectedApplicationID_.reset();
    selectedKey_.reset();
    changed();
}

// An empty id selects the default context. The layer stays and the key is cleared.
void ProfileHistoryBrowser::selectApplication(std::optional<std::string> applicationID) {
    selectedApplicationID_ = std::move(applicationID);
    selectedKey_.reset();
    changed();
}

void ProfileHistoryBrowser::toggleKey(const std::string& key) {
    if (selectedKey_ == key) {
        selectedKey_.reset();
    } else {
        selectedKey_ = key;
    }
    changed();
}

void ProfileHistoryBrowser::clearSelectedKey() {
    selectedKey_.reset();
    changed();
}

// Sets layer, application and key together, which is what isInspected compares, so the change's
// row is marked afterwards. The selected version is left alone.
void ProfileHistoryBrowser::inspect(const ProfileHistoryChange& change) {
    selectedLayerID_ = change.layerID;
    selectedApplicationID_ = change.applicationID;
    selectedKey_ = change.key;
    changed();
}

void ProfileHistoryBrowser::requestRestore() {
    const ProfileHistoryEntry* entry = selectedEntry();
    // Stores a copy of the entry, so an update() while the dialog is open cannot change what will
    // be restored. Without a saved version selected, any pending request is dropped.
    setPendingRestore(entry ? std::optional(*entry) : std::nullopt);
}

void ProfileHistoryBrowser::setPendingRestore(std::optional<ProfileHistoryEntry> entry) {
    pendingRestore_ = std::move(entry);
    changed();
}

// Has to run after each change of the profile or the entries. The current profile is passed first,
// so `before` in a change is the current value and `after` the saved one. Without a profile the
// map stays empty.
void ProfileHistoryBrowser::refreshComparisons() {
    comparisons_.clear();
    if (!profile_) return;
    for (const ProfileHistoryEntry& entry : entries_) {
        comparisons_[entry.id] = ProfileHistoryChange::changes(*profile_, entry.profile);
    }
}

void ProfileHistoryBrowser::confirmRestore() {
    if (!pendingRestore_) return;
    // Taken out and cleared before the callback runs, so a second confirmation finds nothing
    // pending and the entry stays valid whatever the callback does to the browser.
    const ProfileHistoryEntry entry = std::move(*pendingRestore_);
    pendingRestore_.reset();
    // An empty result means success, and a missing callback is treated likewise. A text is kept as
    // the error, and the selection does not move.
    std::optional<std::string> failure = onRestore_ ? onRestore_(entry) : std::optional<std::string>();
    if (failure) {
        restoreError_ = std::move(failure);
        changed();
        return;
    }
    setSelection(Selection::current());
    // Needed in its own right: setSelection returns early if the current profile is already
    // selected and would then leave the key in place.
    selectedKey_.reset();
    // One turn later, so that the selection change above has cleared the
    // status before the new text is written.
    services_.mainLoop.post([self = self_.weak()] {
        // The browser may be destroyed before this runs, so it is reached through a weak handle
        // and the text is dropped if it is gone.
        const auto browser = self.lock();
        if (!browser) return;
        (*browser)->status_ = std::string(HistoryTexts::restoredStatus);
        (*browser)->changed();
    });
    focusedVersion_ = selection_;
    services_.announcer.announce(HistoryTexts::restoredAnnouncement, AnnouncementPriority::medium);
    changed();
}

void ProfileHistoryBrowser::cancelRestore() { setPendingRestore(std::nullopt); }

void ProfileHistoryBrowser::dismissRestoreError() {
    restoreError_.reset();
    changed();
}

// No pending entry means no dialog. The title uses the current profile's name, since that is the
// profile to be replaced, and the time comes from the pending copy.
std::optional<ProfileHistoryBrowser::RestoreDialog> ProfileHistoryBrowser::restoreDialog() const {
    if (!pendingRestore_) return std::nullopt;
    const std::string name = profile_ ? profile_->name : std::string(HistoryTexts::unnamedProfile);
    return RestoreDialog{"Restore this version of \u201C" + name + "\u201D?",
                         "Restore the version saved " + services_.calendar.dateAndShortTime(pendingRestore_->savedAt) +
                             ". Your current version will be saved first."};
}

std::string ProfileHistoryBrowser::dayTitle(Date startOfDay) const {
    const HistoryCalendar& calendar = services_.calendar;
    const Date now = services_.mainLoop.wallNow();
    if (calendar.isSameDay(startOfDay, now)) return std::string(HistoryTexts::today);
    // Yesterday is asked of the calendar instead of subtracting 24 hours, as a day can last 23 or
    // 25 hours when the clocks change.
    if (calendar.isSameDay(startOfDay, calendar.startOfPreviousDay(now))) return std::string(HistoryTexts::yesterday);
    return calendar.dayText(startOfDay);
}

// Counts key changes and other changes separately. Two keys and one setting give "2 keys · 1
// setting differs", and a single key gives "1 key differs from current".
std::string ProfileHistoryBrowser::versionSummary(const ProfileHistoryEntry& entry) const {
    if (!profile_) return std::string(HistoryTexts::savedVersionSummary);
    const auto found = comparisons_.find(entry.id);
    if (found == comparisons_.end() || found->second.empty()) return std::string(HistoryTexts::matchesSummary);
    const auto keys =
        std::ranges::count_if(found->second, [](const ProfileHistoryChange& c) { return c.key.has_value(); });
    const auto settings = static_cast<long>(found->second.size()) - keys;
    const std::string settingsText =
        std::to_string(settings) + (settings == 1 ? " setting differs" : " settings differ");
    if (keys > 0 && settings > 0) return std::to_string(keys) + (keys == 1 ? " key · " : " keys · ") + settingsText;
    if (keys > 0) return std::to_string(keys) + (keys == 1 ? " key differs" : " keys differ") + " from current";
    return settingsText + " from current";
}

} // namespace lorvo
