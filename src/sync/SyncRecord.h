// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Error.h"

#include <compare>
#include <optional>
#include <string>

namespace lorvo {

// Names a record: its zone in the signed-in account's library and its name.
struct SyncRecordID {
    std::string zoneName;
    std::string recordName;

    friend bool operator==(const SyncRecordID&, const SyncRecordID&) = default;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the 0 of the synthesised comparison for a pointer
    friend auto operator<=>(const SyncRecordID&, const SyncRecordID&) = default;
};

// Stored server fields that cannot be read back.
class SystemFieldsError : public Error {
public:
    SystemFieldsError() : Error("The saved server fields of a profile could not be read.") {}
};

// A record as the record engine moves it: its identity, its type, its one
// payload field and the server-side system fields that the server gave it
// (none for a record that was never saved).
class SyncRecord {
public:
    SyncRecord(SyncRecordID id, std::string recordType) : id_(std::move(id)), recordType_(std::move(recordType)) {}

    // A record rebuilt from archived system fields, without its payload.
    // Throws SystemFieldsError unless the bytes are exactly the strict form
    // that `encodeSystemFields` writes: these bytes are kept across launches
    // and came from the server, so nothing else is ever read from them.
    static SyncRecord fromSystemFields(const Bytes& systemFields);

    // The system fields as one compact JSON object: "zone", "incarnation",
    // "recordName", "recordType", "changeTag"; nothing of the payload.
    Bytes encodeSystemFields() const;

    const SyncRecordID& id() const { return id_; }
    const std::string& recordType() const { return recordType_; }
    // The server's tag of the version this record is based on; none for a new record.
    const std::optional<std::string>& changeTag() const { return changeTag_; }
    // The incarnation of the zone the server saved it in; empty for a new record.
    const std::string& incarnation() const { return incarnation_; }
    void setServerFields(std::string incarnation, std::string changeTag) {
        incarnation_ = std::move(incarnation);
        changeTag_ = std::move(changeTag);
    }

    // The record's "payload" field; none when the record has none.
    std::optional<Bytes> payload;

    friend bool operator==(const SyncRecord&, const SyncRecord&) = default;

private:
    SyncRecordID id_;
    std::string recordType_;
    std::string incarnation_;
    std::optional<std::string> changeTag_;
};

} // namespace lorvo
