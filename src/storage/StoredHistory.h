// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "storage/ProfileHistoryEntry.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace lorvo {

// One stored history entry with its place in the list: a greater `order` is
// nearer the front (newer). Entries never change once made, so holders share them.
struct HistoryItem {
    std::int64_t order = 0;
    std::shared_ptr<const ProfileHistoryEntry> entry;
};

// Where a history reads the entries it has not read yet (the profile
// database). Reading checks what it reads; a damaged entry throws.
class HistorySource {
public:
    virtual ~HistorySource() = default;
    // The entries of one profile, front first.
    virtual std::vector<HistoryItem> entries(const UUID& profileID) const = 0;
    // Every entry, by profile id, each list front first.
    virtual std::map<UUID, std::vector<HistoryItem>> all() const = 0;
};

// The edit history of the stored state: earlier versions of the profiles,
// newest first. It reads like a list of entries, but holds only what was asked
// for: the entries of one profile are read from its source the first time
// something needs them (a checkpoint of that profile, the history browser),
// and the whole list when something reads it whole. Copies share what they
// read; a change copies the shared part first, so values stay independent.
// Main thread only.
class StoredHistory {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ProfileHistoryEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const ProfileHistoryEntry*;
        using reference = const ProfileHistoryEntry&;

        const_iterator() = default;
        explicit const_iterator(std::vector<const HistoryItem*>::const_iterator at) : at_(at) {}
        reference operator*() const { return *(*at_)->entry; }
        pointer operator->() const { return (*at_)->entry.get(); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        std::vector<const HistoryItem*>::const_iterator at_;
    };
    using value_type = ProfileHistoryEntry;

    // An empty history.
    StoredHistory();
    // These entries, in list order (the front newest).
    StoredHistory(std::vector<ProfileHistoryEntry> entries);
    // A history whose entries are in `source`; `lastOrder` is the greatest
    // order stored there.
    StoredHistory(std::shared_ptr<const HistorySource> source, std::int64_t lastOrder);

    // ---- The whole list (read in full first)
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const_iterator begin() const;
    const_iterator end() const;
    const ProfileHistoryEntry& front() const { return *begin(); }
    const ProfileHistoryEntry& back() const { return (*this)[size() - 1]; }
    const ProfileHistoryEntry& operator[](std::size_t index) const {
        return *(begin() + static_cast<std::ptrdiff_t>(index));
    }
    std::vector<ProfileHistoryEntry> entries() const;

    // ---- One profile
    // Its entries in list order.
    std::vector<HistoryItem> itemsOf(const UUID& profileID) const;
    // Puts `entry` at the front.
    void prepend(ProfileHistoryEntry entry);
    // Puts `entry` at the end (the oldest place).
    void push_back(ProfileHistoryEntry entry);
    // Drops the entries of that profile after the first `kept` ones.
    void trim(const UUID& profileID, std::size_t kept);
    // Drops every entry of that profile; false when it had none.
    bool remove(const UUID& profileID);
    void clear();

    // The profiles whose entries differ between `a` and `b`; reads from the
    // sources what one side read and the other did not.
    static std::vector<UUID> changedProfiles(const StoredHistory& a, const StoredHistory& b);

    // Whether the entries of that profile were read already (or made here).
    bool hasRead(const UUID& profileID) const;
    // A copy that shares nothing it reads from now on: reading it leaves
    // this history as unread as it was.
    StoredHistory detached() const;

    friend bool operator==(const StoredHistory& a, const StoredHistory& b);

private:
    struct Data;
    // Whether two histories are compared whole rather than profile by profile.
    static bool comparedWhole(const StoredHistory& a, const StoredHistory& b);
    // The profiles whose entries either side has read.
    static std::set<UUID> profilesRead(const StoredHistory& a, const StoredHistory& b);
    Data& load(const UUID& profileID) const;
    Data& loadAll() const;
    // The data for a change: read as needed, and no longer shared.
    Data& changing(const UUID& profileID);
    Data& changingAll();

    std::shared_ptr<Data> data_;
};

} // namespace lorvo
