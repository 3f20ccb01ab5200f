#include "history/ProfileHistoryBrowser.h"

#include "history/HistoryTexts.h"

#include <algorithm>
#include <utility>

namespace lorvo {

namespace {

std::vector<ProfileHistoryEntry> newestFirst(const ProfileHistory& history) {
    if (!history) return {};
    std::vector<ProfileHistoryEntry> entries = *history;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ProfileHistoryEntry& a, const ProfileHistoryEntry& b) { return a.savedAt > b.savedAt; });
    return entries;
}

std::vector<UUID> idsOf(const std::vector<ProfileHistoryEntry>& entries) {
    std::vector<UUID> ids;
    ids.reserve(entries.size());
    for (const ProfileHistoryEntry& entry : entries) ids.push_back(entry.id);
    return ids;
}

} // namespace

ProfileHistoryBrowser::ProfileHistoryBrowser(std::optional<Profile> profile, ProfileHistory history,
                                             std::optional<UUID> initialEntryID, Restore onRestore,
                                             std::function<void()> onClose, Services services)
    : profile_(std::move(profile)), history_(std::move(history)), initialEntryID_(initialEntryID),
      onRestore_(std::move(onRestore)), onClose_(std::move(onClose)), services_(services),
      entries_(newestFirst(history_)), self_(std::make_shared<ProfileHistoryBrowser*>(this)) {}

void ProfileHistoryBrowser::changed() const {
    if (onChange) onChange();
}

void ProfileHistoryBrowser::close() const {
    if (onClose_) onClose_();
}

void ProfileHistoryBrowser::appear() {
    refreshComparisons();
    if (initialEntryID_) {
        selection_ = Selection::saved(*initialEntryID_);
    } else if (!entries_.empty()) {
        selection_ = Selection::saved(entries_.front().id);
    }
    const Layer* layer = selectedLayer();
    selectedLayerID_ = layer ? std::optional(layer->id) : std::nullopt;
    focusedVersion_ = selection_;
    changed();
}

void ProfileHistoryBrowser::update(std::optional<Profile> profile, ProfileHistory history) {
    const std::vector<UUID> previousIDs = idsOf(entries_);
    profile_ = std::move(profile);
    history_ = std::move(history);
    entries_ = newestFirst(history_);
    refreshComparisons();
    if (idsOf(entries_) != previousIDs && selection_ && selection_->savedID) {
        const UUID id = *selection_->savedID;
        const bool kept =
            std::ranges::any_of(entries_, [&](const ProfileHistoryEntry& entry) { return entry.id == id; });
        if (!kept) setSelection(Selection::current());
    }
    changed();
}

const ProfileHistoryEntry* ProfileHistoryBrowser::selectedEntry() const {
    if (!selection_ || !selection_->savedID) return nullptr;
    for (const ProfileHistoryEntry& entry : entries_) {
        if (entry.id == *selection_->savedID) return &entry;
    }
    return nullptr;
}

const Profile* ProfileHistoryBrowser::displayedVersion() const {
    if (const ProfileHistoryEntry* entry = selectedEntry()) return &entry->profile;
    return profile_ ? &*profile_ : nullptr;
}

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

std::vector<ProfileHistoryChange> ProfileHistoryBrowser::selectedChanges() const {
    const ProfileHistoryEntry* entry = selectedEntry();
    if (!entry) return {};
    const auto found = comparisons_.find(entry->id);
    return found == comparisons_.end() ? std::vector<ProfileHistoryChange>{} : found->second;
}

bool ProfileHistoryBrowser::displayedMatchesCurrent() const {
    const Profile* version = displayedVersion();
    if (!version || !profile_) return !version && !profile_;
    return *version == *profile_;
}

std::vector<Date> ProfileHistoryBrowser::days() const {
    std::vector<Date> days;
    for (const ProfileHistoryEntry& entry : entries_) {
        const Date day = services_.calendar.startOfDay(entry.savedAt);
        if (std::ranges::find(days, day) == days.end()) days.push_back(day);
    }
    return days;
}

void ProfileHistoryBrowser::select(const Selection& selection) {
    setSelection(selection);
    changed();
}

void ProfileHistoryBrowser::setSelection(const Selection& selection) {
    if (selection_ == selection) return;
    selection_ = selection;
    selectedKey_.reset();
    status_.reset();
    const Profile* version = displayedVersion();
    if (version && selectedLayerID_ &&
        std::ranges::any_of(version->layers, [&](const Layer& layer) { return layer.id == *selectedLayerID_; })) {
        return;
    }
    selectedLayerID_ = defaultLayerID(version);
}

void ProfileHistoryBrowser::moveSelection(MoveDirection direction) {
    if (direction != MoveDirection::up && direction != MoveDirection::down) return;
    std::vector<Selection> order{Selection::current()};
    for (const ProfileHistoryEntry& entry : entries_) order.push_back(Selection::saved(entry.id));
    const Selection from = selection_.value_or(Selection::current());
    const auto found = std::ranges::find(order, from);
    std::size_t index = found == order.end() ? 0 : static_cast<std::size_t>(found - order.begin());
    if (direction == MoveDirection::up && index > 0) --index;
    if (direction == MoveDirection::down && index + 1 < order.size()) ++index;
    setSelection(order[index]);
    focusedVersion_ = selection_;
    changed();
}

void ProfileHistoryBrowser::setFocusedVersion(std::optional<Selection> focused) {
    if (focusedVersion_ == focused) return;
    focusedVersion_ = focused;
    changed();
}

void ProfileHistoryBrowser::selectPreviewLayer(const Layer& layer) {
    selectedLayerID_ = layer.id;
    selectedApplicationID_.reset();
    selectedKey_.reset();
    changed();
}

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

void ProfileHistoryBrowser::inspect(const ProfileHistoryChange& change) {
    selectedLayerID_ = change.layerID;
    selectedApplicationID_ = change.applicationID;
    selectedKey_ = change.key;
    changed();
}

void ProfileHistoryBrowser::requestRestore() {
    const ProfileHistoryEntry* entry = selectedEntry();
    setPendingRestore(entry ? std::optional(*entry) : std::nullopt);
}

void ProfileHistoryBrowser::setPendingRestore(std::optional<ProfileHistoryEntry> entry) {
    pendingRestore_ = std::move(entry);
    changed();
}

void ProfileHistoryBrowser::refreshComparisons() {
    comparisons_.clear();
    if (!profile_) return;
    for (const ProfileHistoryEntry& entry : entries_) {
        comparisons_[entry.id] = ProfileHistoryChange::changes(*profile_, entry.profile);
    }
}

void ProfileHistoryBrowser::confirmRestore() {
    if (!pendingRestore_) return;
    const ProfileHistoryEntry entry = std::move(*pendingRestore_);
    pendingRestore_.reset();
    std::optional<std::string> failure = onRestore_ ? onRestore_(entry) : std::optional<std::string>();
    if (failure) {
        restoreError_ = std::move(failure);
        changed();
        return;
    }
    setSelection(Selection::current());
    selectedKey_.reset();
    // One turn later, so that the selection change above has cleared the
    // status before the new text is written.
    services_.mainLoop.post([self = std::weak_ptr(self_)] {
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
    if (calendar.isSameDay(startOfDay, calendar.startOfPreviousDay(now))) return std::string(HistoryTexts::yesterday);
    return calendar.dayText(startOfDay);
}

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
