// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/UUID.h"

#include <string>
#include <variant>
#include <vector>

namespace lorvo {

// One profile record as received from or saved to the record server.
struct CloudProfileRecord {
    UUID id;       // the profile's id; the record is named by it
    Bytes payload; // the JSON of one SyncedProfile as stored; empty without a payload
    // The record's server-side system fields, kept by the sync state under the
    // profile's id and handed back to `send`, so the next save of that record
    // updates the server's version instead of conflicting with it.
    Bytes systemFields;

    friend bool operator==(const CloudProfileRecord&, const CloudProfileRecord&) = default;
};

// What a transport learns, reported to the sync controller one at a time.
class CloudProfileEvent {
public:
    enum class Case { received, saved, state, failure, waiting, accountChanged };

    // Records the server holds that this machine has not seen in this form
    // (fetched changes, or the server's version after a save that lost a
    // race); may be empty.
    static CloudProfileEvent received(std::vector<CloudProfileRecord> records) {
        return CloudProfileEvent(Received{std::move(records)});
    }
    // Records the server has just saved, with their new system fields; may be empty.
    static CloudProfileEvent saved(std::vector<CloudProfileRecord> records) {
        return CloudProfileEvent(Saved{std::move(records)});
    }
    // A new serialized engine state, to store and hand to `start` next time.
    static CloudProfileEvent state(Bytes engineState) { return CloudProfileEvent(State{std::move(engineState)}); }
    // Sync cannot go on without the user; the text is shown unchanged.
    static CloudProfileEvent failure(std::string text) { return CloudProfileEvent(Failure{std::move(text)}); }
    // A passing condition; the text is shown unchanged and sync goes on.
    static CloudProfileEvent waiting(std::string text) { return CloudProfileEvent(Waiting{std::move(text)}); }
    // The machine's account changed.
    static CloudProfileEvent accountChanged() { return CloudProfileEvent(AccountChanged{}); }

    Case kind() const { return static_cast<Case>(value_.index()); }
    // The payload of the case, or null for another case.
    const std::vector<CloudProfileRecord>* asReceived() const { return payload<Received>(); }
    const std::vector<CloudProfileRecord>* asSaved() const { return payload<Saved>(); }
    const Bytes* asState() const { return payload<State>(); }
    const std::string* asFailure() const { return payload<Failure>(); }
    const std::string* asWaiting() const { return payload<Waiting>(); }

    friend bool operator==(const CloudProfileEvent&, const CloudProfileEvent&) = default;

private:
    struct Received {
        std::vector<CloudProfileRecord> value;
        friend bool operator==(const Received&, const Received&) = default;
    };
    struct Saved {
        std::vector<CloudProfileRecord> value;
        friend bool operator==(const Saved&, const Saved&) = default;
    };
    struct State {
        Bytes value;
        friend bool operator==(const State&, const State&) = default;
    };
    struct Failure {
        std::string value;
        friend bool operator==(const Failure&, const Failure&) = default;
    };
    struct Waiting {
        std::string value;
        friend bool operator==(const Waiting&, const Waiting&) = default;
    };
    struct AccountChanged {
        friend bool operator==(const AccountChanged&, const AccountChanged&) = default;
    };
    using Value = std::variant<Received, Saved, State, Failure, Waiting, AccountChanged>;

    explicit CloudProfileEvent(Value value) : value_(std::move(value)) {}
    template <class Case> const decltype(Case::value)* payload() const {
        const Case* held = std::get_if<Case>(&value_);
        return held ? &held->value : nullptr;
    }

    Value value_;
};

} // namespace lorvo
