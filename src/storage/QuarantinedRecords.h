#pragma once

#include "base/Base64.h"
#include "base/Json.h"
#include "base/UUID.h"

#include <cstddef>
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
class QuarantinedRecords {
public:
    static constexpr std::size_t limit = 100;

    using Entry = std::pair<UUID, Bytes>;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The payload kept for that profile; null when there is none.
    const Bytes* find(const UUID& id) const;
    bool contains(const UUID& id) const { return find(id) != nullptr; }

    // Keeps `payload` as the newest entry of `id`, replacing an earlier one, and
    // drops the oldest entries past `limit`.
    void put(const UUID& id, Bytes payload);
    // Removes the entry of `id`; false when there was none.
    bool erase(const UUID& id);
    void clear() { entries_.clear(); }

    // Oldest first.
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // A flat array alternating UUID text and Base64 text, oldest first. Reading
    // takes the pairs in order (a repeated id keeps its later payload and place)
    // and keeps them all, even past the limit; the next `put` trims.
    static QuarantinedRecords fromJson(const JsonReader& reader);
    Json toJson() const;

    // The same map: equal ids with equal payloads, whatever their order.
    friend bool operator==(const QuarantinedRecords& a, const QuarantinedRecords& b);

private:
    std::vector<Entry> entries_;
};

} // namespace lorvo
