// SPDX-License-Identifier: MIT
// The stored sync state and the received records: any bytes, read as the
// whole state payload and as one record's payload, either fail with one of
// the system's own errors or give a value that encodes to a payload reading
// back as an equal value, with the same encoding and the same verdict of
// validation. Reading a validated state agrees with reading then validating.
#include "FuzzCheck.h"

#include "base/Error.h"
#include "storage/ProfileSyncState.h"
#include "storage/SyncedProfile.h"

#include <optional>
#include <string>

using namespace lorvo;

namespace {

template <class Read> auto attempt(Read&& read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const Error&) {
        return std::nullopt;
    }
}

// What validation says: nothing for a valid value, else the error's text.
template <class Value> std::optional<std::string> verdict(const Value& value) {
    try {
        value.validate();
        return std::nullopt;
    } catch (const Error& error) {
        return std::string(error.what());
    }
}

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

void checkState(std::string_view payload) {
    const auto state = attempt([&] { return ProfileSyncState::decode(payload); });
    const auto validated = attempt([&] { return ProfileSyncState::decodeValidated(payload); });
    if (!state) {
        fuzz::check(!validated, "a payload that does not read reads validated");
        return;
    }
    const std::optional<std::string> firstVerdict = verdict(*state);
    fuzz::check(validated.has_value() == !firstVerdict, "reading validated disagrees with reading and validating");
    if (validated) fuzz::check(*validated == *state, "reading validated gives another state");

    const std::string encoded = text(state->encode());
    const auto again = attempt([&] { return ProfileSyncState::decode(encoded); });
    if (!again) fuzz::fail("the encoded state does not read", encoded);
    fuzz::check(*again == *state, "the encoded state reads as another state", encoded);
    fuzz::check(text(again->encode()) == encoded, "encoding the state read back changes it", encoded);
    fuzz::check(verdict(*again) == firstVerdict, "the encoded state validates differently", encoded);
    for (const Profile& profile : state->snapshot.profiles) (void)state->attachLocalTargets(profile);
}

void checkRecord(std::string_view payload) {
    const auto record = attempt([&] { return SyncedProfile::decode(payload); });
    if (!record) return;
    const std::optional<std::string> firstVerdict = verdict(*record);
    const std::string encoded = text(record->encode());
    const auto again = attempt([&] { return SyncedProfile::decode(encoded); });
    if (!again) fuzz::fail("the encoded record does not read", encoded);
    fuzz::check(*again == *record, "the encoded record reads as another record", encoded);
    fuzz::check(text(again->encode()) == encoded, "encoding the record read back changes it", encoded);
    fuzz::check(verdict(*again) == firstVerdict, "the encoded record validates differently", encoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view payload = fuzz::text(data, size);
    checkState(payload);
    checkRecord(payload);
    return 0;
}
