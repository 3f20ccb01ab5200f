#include "storage/QuarantinedRecords.h"

#include <algorithm>
#include <map>

namespace lorvo {

const Bytes* QuarantinedRecords::find(const UUID& id) const {
    const auto found = std::ranges::find(entries_, id, &Entry::first);
    return found == entries_.end() ? nullptr : &found->second;
}

void QuarantinedRecords::put(const UUID& id, Bytes payload) {
    erase(id);
    entries_.emplace_back(id, std::move(payload));
    if (entries_.size() > limit) {
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(entries_.size() - limit));
    }
}

bool QuarantinedRecords::erase(const UUID& id) {
    const auto found = std::ranges::find(entries_, id, &Entry::first);
    if (found == entries_.end()) return false;
    entries_.erase(found);
    return true;
}

QuarantinedRecords QuarantinedRecords::fromJson(const JsonReader& reader) {
    reader.expectArray();
    if (reader.size() % 2 != 0) reader.corrupted("Expected an even number of elements alternating key and value.");
    QuarantinedRecords records;
    for (std::size_t i = 0; i < reader.size(); i += 2) {
        const UUID id = reader.element(i).uuid();
        records.erase(id);
        records.entries_.emplace_back(id, reader.element(i + 1).bytes());
    }
    return records;
}

Json QuarantinedRecords::toJson() const {
    Json array = Json::array();
    for (const auto& [id, payload] : entries_) {
        array.push_back(JsonValue::uuid(id));
        array.push_back(JsonValue::bytes(payload));
    }
    return array;
}

bool operator==(const QuarantinedRecords& a, const QuarantinedRecords& b) {
    if (a.size() != b.size()) return false;
    const std::map<UUID, Bytes> left(a.begin(), a.end());
    return std::ranges::all_of(b, [&left](const QuarantinedRecords::Entry& entry) {
        const auto found = left.find(entry.first);
        return found != left.end() && found->second == entry.second;
    });
}

} // namespace lorvo
