// SPDX-License-Identifier: MIT
#include "storage/StoredHistory.h"

#include <algorithm>
#include <set>

namespace lorvo {

// Holds the history as one list per profile, filled from a source on demand and shared between
// copies until one of them changes. Readers go through `load` or `loadAll`, which fill the shared
// data in place; changes go through `changing` or `changingAll`, which read first and then split
// off a private copy when the data is shared. Order numbers place entries across profiles, and
// `lastOrder` is where the next front entry counts on from. `flat` points into the per-profile
// lists, so code that alters or copies those lists has to clear `flatValid`, and `begin` then
// rebuilds it.
struct StoredHistory::Data {
    // Null once everything is here.
    std::shared_ptr<const HistorySource> source;
    // The profiles whose entries are here, each list front first.
    std::map<UUID, std::vector<HistoryItem>> byProfile;
    std::int64_t lastOrder = 0;
    // The whole list, front first, made when something reads it whole.
    std::vector<const HistoryItem*> flat;
    bool flatValid = false;

    bool complete() const { return !source; }
};

namespace {

// With `orders` set, equal entries under different order numbers count as different. Copies share
// their entries, so the pointer test settles most unchanged pairs before the full comparison is
// needed.
bool sameItems(const std::vector<HistoryItem>& a, const std::vector<HistoryItem>& b, bool orders) {
    return std::ranges::equal(a, b, [orders](const HistoryItem& x, const HistoryItem& y) {
        if (orders && x.order != y.order) return false;
        return x.entry == y.entry || *x.entry == *y.entry;
    });
}

} // namespace

StoredHistory::StoredHistory() : data_(std::make_shared<Data>()) {}

StoredHistory::StoredHistory(std::vector<ProfileHistoryEntry> entries) : StoredHistory() {
    // Orders count down from the number of entries: three entries get 3, 2 and 1, and the first
    // one prepended later gets 4.
    auto order = static_cast<std::int64_t>(entries.size());
    data_->lastOrder = order;
    for (ProfileHistoryEntry& entry : entries) {
        // The id is copied out first because the entry is moved from on the next line.
        const UUID id = entry.profile.id;
        data_->byProfile[id].push_back({order--, std::make_shared<const ProfileHistoryEntry>(std::move(entry))});
    }
}

// Reads nothing yet. `lastOrder` has to be given because `prepend` numbers a new entry after
// loading only its own profile; a value below the greatest stored order would place that entry
// behind older ones.
StoredHistory::StoredHistory(std::shared_ptr<const HistorySource> source, std::int64_t lastOrder)
    : data_(std::make_shared<Data>()) {
    data_->source = std::move(source);
    data_->lastOrder = lastOrder;
}

// Reading what the source holds does not change the value, so it goes into
// the data that copies share.
StoredHistory::Data& StoredHistory::load(const UUID& profileID) const {
    Data& data = *data_;
    // While a source is set, a missing key means "not read yet". A profile without entries gets an
    // empty list here, so the source is asked about it only once.
    if (!data.complete() && !data.byProfile.contains(profileID)) {
        std::vector<HistoryItem> items = data.source->entries(profileID);
        data.byProfile.emplace(profileID, std::move(items));
        data.flatValid = false;
    }
    return data;
}

StoredHistory::Data& StoredHistory::loadAll() const {
    Data& data = *data_;
    if (!data.complete()) {
        std::map<UUID, std::vector<HistoryItem>> all = data.source->all();
        // What was read before may have changed here since; it stays.
        for (auto& [id, items] : all) data.byProfile.try_emplace(id, std::move(items));
        // Dropping the source marks the data complete. This comes last, so when the source throws,
        // the history stays incomplete and a later call tries again.
        data.source.reset();
        data.flatValid = false;
    }
    return data;
}

StoredHistory::Data& StoredHistory::changing(const UUID& profileID) {
    load(profileID);
    // The copy comes after the load, so the other holders get what was read but not the change.
    // The copied `flat` still points into the old lists, which is one reason to invalidate it
    // below.
    if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
    data_->flatValid = false;
    return *data_;
}

StoredHistory::Data& StoredHistory::changingAll() {
    loadAll();
    if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
    data_->flatValid = false;
    return *data_;
}

std::size_t StoredHistory::size() const {
    std::size_t count = 0;
    // Counts the per-profile lists directly, so the flat list need not be built.
    for (const auto& [id, items] : loadAll().byProfile) count += items.size();
    return count;
}

StoredHistory::const_iterator StoredHistory::begin() const {
    Data& data = loadAll();
    if (!data.flatValid) {
        data.flat.clear();
        for (const auto& [id, items] : data.byProfile) {
            for (const HistoryItem& item : items) data.flat.push_back(&item);
        }
        // The map groups entries by profile id; sorting by descending order interleaves them into
        // one list, front first. Equal orders keep the sequence they were collected in.
        std::ranges::stable_sort(data.flat,
                                 [](const HistoryItem* a, const HistoryItem* b) { return a->order > b->order; });
        data.flatValid = true;
    }
    return const_iterator(data.flat.cbegin());
}

StoredHistory::const_iterator StoredHistory::end() const {
    // Builds the flat list if needed, so that this end belongs to the same list as the iterator
    // `begin` returns, whichever is called first.
    begin();
    return const_iterator(data_->flat.cend());
}

std::vector<ProfileHistoryEntry> StoredHistory::entries() const {
    std::vector<ProfileHistoryEntry> result;
    for (const ProfileHistoryEntry& entry : *this) result.push_back(entry);
    return result;
}

std::vector<HistoryItem> StoredHistory::itemsOf(const UUID& profileID) const {
    const Data& data = load(profileID);
    const auto found = data.byProfile.find(profileID);
    // No key is left to find only when the history is complete and has no entries for this
    // profile. The returned list is a copy that shares the entries themselves.
    return found == data.byProfile.end() ? std::vector<HistoryItem>{} : found->second;
}

bool StoredHistory::hasRead(const UUID& profileID) const {
    // Looks without loading. A complete history answers true for an unknown profile too, since
    // there is nothing left to read.
    return data_->complete() || data_->byProfile.contains(profileID);
}

void StoredHistory::prepend(ProfileHistoryEntry entry) {
    const UUID id = entry.profile.id;
    Data& data = changing(id);
    std::vector<HistoryItem>& items = data.byProfile[id];
    // Raising `lastOrder` puts the entry in front of the whole list, although only this profile's
    // entries were loaded.
    items.insert(items.begin(), {++data.lastOrder, std::make_shared<const ProfileHistoryEntry>(std::move(entry))});
}

void StoredHistory::push_back(ProfileHistoryEntry entry) {
    Data& data = changingAll();
    // Each list ends with its smallest order, so the minimum over the list ends is the smallest of
    // all. With orders 3, 2 and 1 the new entry gets 0, and later ones go negative. When no
    // entries exist, the start value gives the new entry `lastOrder` itself.
    std::int64_t first = data.lastOrder + 1;
    for (const auto& [id, items] : data.byProfile) {
        if (!items.empty()) first = std::min(first, items.back().order);
    }
    const UUID id = entry.profile.id;
    data.byProfile[id].push_back({first - 1, std::make_shared<const ProfileHistoryEntry>(std::move(entry))});
}

void StoredHistory::trim(const UUID& profileID, std::size_t kept) {
    // Checked before `changing`, so a call with nothing to drop copies no shared data. It also
    // means `resize` can only shrink the list, cutting the oldest entries at its end.
    if (itemsOf(profileID).size() <= kept) return;
    changing(profileID).byProfile[profileID].resize(kept);
}

bool StoredHistory::remove(const UUID& profileID) {
    if (itemsOf(profileID).empty()) return false;
    // The list is emptied but its key stays. Without the key, `load` and `loadAll` would take the
    // profile for unread and bring its entries back from the source.
    changing(profileID).byProfile[profileID].clear();
    return true;
}

void StoredHistory::clear() {
    // The new data has no source, so it counts as complete and nothing is read back; copies that
    // share the old data keep their entries. Carrying `lastOrder` over keeps later prepended
    // entries numbered above earlier ones.
    auto empty = std::make_shared<Data>();
    empty->lastOrder = data_->lastOrder;
    data_ = std::move(empty);
}

StoredHistory StoredHistory::detached() const {
    StoredHistory copy;
    // The source and the entries are still shared, but the lists are separate, so later loads stay
    // in the copy. The copied `flat` points into this history's lists and must be rebuilt.
    copy.data_ = std::make_shared<Data>(*data_);
    copy.data_->flatValid = false;
    return copy;
}

bool StoredHistory::comparedWhole(const StoredHistory& a, const StoredHistory& b) {
    // Profiles that neither side read are the same on both when both read
    // one source; otherwise every profile is compared.
    return a.data_->complete() || b.data_->complete() || a.data_->source != b.data_->source;
}

std::set<UUID> StoredHistory::profilesRead(const StoredHistory& a, const StoredHistory& b) {
    std::set<UUID> ids;
    for (const auto& [id, items] : a.data_->byProfile) ids.insert(id);
    for (const auto& [id, items] : b.data_->byProfile) ids.insert(id);
    return ids;
}

std::vector<UUID> StoredHistory::changedProfiles(const StoredHistory& a, const StoredHistory& b) {
    if (a.data_ == b.data_) return {};
    if (comparedWhole(a, b)) {
        a.loadAll();
        b.loadAll();
    }
    std::vector<UUID> changed;
    // The ids are gathered into a set of their own first, because `itemsOf` may load a profile
    // that only the other side has read and so add to the maps.
    for (const UUID& id : profilesRead(a, b)) {
        if (!sameItems(a.itemsOf(id), b.itemsOf(id), true)) changed.push_back(id);
    }
    return changed;
}

bool operator==(const StoredHistory& a, const StoredHistory& b) {
    if (a.data_ == b.data_) return true;
    // Whole, the list's order across profiles counts too.
    if (StoredHistory::comparedWhole(a, b)) return std::ranges::equal(a, b);
    // Order numbers are ignored here, so two histories can be equal while `changedProfiles` still
    // names a profile whose equal entries are numbered differently.
    return std::ranges::all_of(StoredHistory::profilesRead(a, b),
                               [&](const UUID& id) { return sameItems(a.itemsOf(id), b.itemsOf(id), false); });
}

} // namespace lorvo
