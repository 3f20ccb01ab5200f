// SPDX-License-Identifier: MIT
// The record engine's forms that come back from outside: the archived system
// fields of a record (server data, kept across launches) and the engine state
// document. Any bytes either fail with the system's own error or read as a
// value that writes back to bytes reading as the same value.
#include "FuzzCheck.h"

#include "base/Error.h"
#include "base/Json.h"
#include "sync/RecordSyncEngineState.h"
#include "sync/SyncRecord.h"

#include <optional>
#include <string>

using namespace lorvo;

namespace {

void checkSystemFields(const Bytes& bytes) {
    std::optional<SyncRecord> record;
    try {
        record = SyncRecord::fromSystemFields(bytes);
    } catch (const SystemFieldsError&) {
        return;
    }
    fuzz::check(!record->payload, "system fields gave a payload");
    const Bytes written = record->encodeSystemFields();
    fuzz::check(SyncRecord::fromSystemFields(written) == *record, "written system fields read back otherwise");
}

void checkEngineState(std::string_view text) {
    std::optional<RecordSyncEngineState> state;
    try {
        state = RecordSyncEngineState::fromJson(JsonReader(JsonText::parse(text)));
    } catch (const DecodingError&) {
        return;
    }
    const std::string written = JsonText::encodeCompact(state->toJson());
    fuzz::check(RecordSyncEngineState::fromJson(JsonReader(JsonText::parse(written))) == *state,
                "a written engine state reads back otherwise", written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    checkSystemFields(Bytes(data, data + size));
    checkEngineState(fuzz::text(data, size));
    return 0;
}
