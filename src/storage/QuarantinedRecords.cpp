// SPDX-License-Identifier: MIT
#include "storage/QuarantinedRecords.h"

#include <algorithm>
#include <map>

namespace lorvo {

// A null `entries_` stands for an empty quarantine. The shared empty vector is static so that the
// returned reference stays valid.
const std::vector<QuarantinedRecords::Entry>& QuarantinedRecords::entries() const {
    static const std::vector<Entry> none;
    return entries_ ? *entries_ : none;
}

// Every change goes through here and works on a fresh vector, so references, iterators and
// pointers from `entries` or `find` must not be used afterwards. The returned reference stays good
// because `entries_` now owns the vector.
std::vector<QuarantinedRecords::Entry>& QuarantinedRecords::changing() {
    // Shared entries are copied first; the payloads of other copies stay as they are.
    auto own = entries_ ? std::make_shared<std::vector<Entry>>(*entries_) : std::make_shared<std::vector<Entry>>();
    std::vector<Entry>& result = *own;
    entries_ = std::move(own);
    return result;
}

const Bytes* QuarantinedRecords::find(const UUID& id) const {
    const auto found = std::ranges::find(entries(), id, &Entry::first);
    return found == entries().end() ? nullptr : &found->second;
}

void QuarantinedRecords::put(const UUID& key, Bytes payload) {
    // `key` may lie in the entries that are about to be replaced.
    const UUID id = key;
    std::vector<Entry>& entries = changing();
    // Removing and appending moves a repeated id to the end, so the entries run from the least to
    // the most recently put.
    std::erase_if(entries, [&id](const Entry& entry) { return entry.first == id; });
    entries.emplace_back(id, std::move(payload));
    // The surplus is cut from the front, so the payloads that have waited longest go first and the
    // new one stays.
    if (entries.size() > limit) {
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(entries.size() - limit));
    }
}

bool QuarantinedRecords::erase(const UUID& key) {
    // An unknown id returns before `changing`, which spares a copy of all payloads.
    if (!contains(key)) return false;
    const UUID id = key;
    std::erase_if(changing(), [&id](const Entry& entry) { return entry.first == id; });
    return true;
}

bool QuarantinedRecords::sameInOrder(const QuarantinedRecords& other) const {
    return entries_ == other.entries_ || std::ranges::equal(entries(), other.entries());
}

// For example, [A:1, B:2, A:3] becomes [B:2, A:3], the same result as putting the three in turn.
QuarantinedRecords QuarantinedRecords::inOrder(std::vector<Entry> entries) {
    // A repeated id keeps its later payload and place.
    std::vector<Entry> kept;
    kept.reserve(entries.size());
    for (Entry& entry : entries) {
        std::erase_if(kept, [&entry](const Entry& earlier) { return earlier.first == entry.first; });
        kept.push_back(std::move(entry));
    }
    QuarantinedRecords records;
    if (!kept.empty()) records.entries_ = std::make_shared<const std::vector<Entry>>(std::move(kept));
    return records;
}

QuarantinedRecords QuarantinedRecords::fromJson(const JsonReader& reader) {
    reader.expectArray();
    // With an odd count the last key would have no value, and the loop below would read past the
    // end.
    if (reader.size() % 2 != 0) reader.corrupted("Expected an even number of elements alternating key and value.");
    std::vector<Entry> entries;
    entries.reserve(reader.size() / 2);
    for (std::size_t i = 0; i < reader.size(); i += 2) {
        entries.emplace_back(reader.element(i).uuid(), reader.element(i + 1).bytes());
    }
    return inOrder(std::move(entries));
}

// Written in entry order, so that a state read back drops its oldest payloads in the same
// sequence.
Json QuarantinedRecords::toJson() const {
    Json array = Json::array();
    for (const auto& [id, payload] : entries()) {
        array.push_back(JsonValue::uuid(id));
        array.push_back(JsonValue::bytes(payload));
    }
    return array;
}

// Order does not count here, unlike in `sameInOrder`. Ids are unique within each side, so with
// equal sizes it is enough that every entry of `b` is found in `a`.
bool operator==(const QuarantinedRecords& a, const QuarantinedRecords& b) {
    if (a.entries_ == b.entries_) return true;
    if (a.size() != b.size()) return false;
    const std::map<UUID, Bytes> left(a.begin(), a.end());
    return std::ranges::all_of(b, [&left](const QuarantinedRecords::Entry& entry) {
        const auto found = left.find(entry.first);
        return found != left.end() && found->second == entry.second;
    });
}

} // namespace lorvo
