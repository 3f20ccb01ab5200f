// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Json.h"
#include "base/UUID.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace lorvo {

// Received record payloads that could not be decoded or validated, kept by
// profile id so that a later build can try them again. A map from profile id
// to payload bytes that also remembers the order of arrival, oldest first.
//
// The payloads come from outside, so their number is bounded: past `limit`
// the oldest is dropped. One payload is kept per profile and a library holds
// a handful of profiles, so 100 leaves ample room for a real account while
// keeping a misbehaving server from growing the stored state without end.
// Dropping a payload loses nothing of this Mac's: the server still holds the
// record and sends it again after the next account review.
//
// Payloads can be large (up to a record's whole size each), and the state is
// copied for every commit, so copies share the entries until one of them
// changes.
class QuarantinedRecords {
public:
    static constexpr std::size_t limit = 100;

    using Entry = std::pair<UUID, Bytes>;

    std::size_t size() const { return entries_ ? entries_->size() : 0; }
    bool empty() const { return size() == 0; }
    // The payload kept for that profile; null when there is none.
    const Bytes* find(const UUID& id) const;
    bool contains(const UUID& id) const { return find(id) != nullptr; }

    // Keeps `payload` as the newest entry of `key`, replacing an earlier one, and
    // drops the oldest entries past `limit`.
    void put(const UUID& key, Bytes payload);
    // Removes the entry of `key`; false when there was none.
    bool erase(const UUID& key);
    void clear() { entries_.reset(); }

    // Oldest first.
    std::vector<Entry>::const_iterator begin() const { return entries().begin(); }
    std::vector<Entry>::const_iterator end() const { return entries().end(); }

    // The same entries in the same order; shared ones without a look inside.
    bool sameInOrder(const QuarantinedRecords& other) const;

    // `entries` oldest first; a repeated id keeps its later payload and place,
    // and all are kept, even past the limit, as fromJson does.
    static QuarantinedRecords inOrder(std::vector<Entry> entries);

    // A flat array alternating UUID text and Base64 text, oldest first. Reading
    // takes the pairs in order (a repeated id keeps its later payload and place)
    // and keeps them all, even past the limit; the next `put` trims.
    static QuarantinedRecords fromJson(const JsonReader& reader);
    Json toJson() const;

    // The same map: equal ids with equal payloads, whatever their order.
    friend bool operator==(const QuarantinedRecords& a, const QuarantinedRecords& b);

private:
    const std::vector<Entry>& entries() const;
    // The entries for a change: this object's own copy from now on.
    std::vector<Entry>& changing();

    std::shared_ptr<const std::vector<Entry>> entries_;
};

} // namespace lorvo
