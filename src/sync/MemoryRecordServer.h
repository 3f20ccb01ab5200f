// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"
#include "sync/RecordServer.h"
#include "sync/Task.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lorvo {

class MemoryRecordConnection;

// A record server in memory, for tests and benchmarks: the libraries of every
// account in every namespace, shared by any number of installations, each of
// which talks to it through its own `MemoryRecordConnection`. Every answer
// comes on a later turn of the scheduler's main loop, as a remote server's
// would. It keeps the rules that the record engine relies on (incarnations,
// change tags, sequences in commit order, deletion marks, notices to the other
// connections) and lets a test break them from outside: failures by record or
// by call, a zone or a record deleted out of band, records another program wrote.
class MemoryRecordServer : public std::enable_shared_from_this<MemoryRecordServer> {
    struct Passkey {};

public:
    // The namespace connections use unless they name another.
    static inline const std::string defaultNamespace = "iCloud.app.lorvo";

    // `name` is how its accounts name the server (ServerAccount::server).
    static std::shared_ptr<MemoryRecordServer> make(Scheduler& scheduler, std::string name = "memory");
    MemoryRecordServer(Passkey, Scheduler& scheduler, std::string name);

    // A connection of one installation, signed in to `account`, in the
    // library namespace named by a container identifier.
    std::shared_ptr<MemoryRecordConnection> connect(std::string account, std::string space = defaultNamespace);

    // ---- Faults

    // The next `times` saves of that record name fail with `code` (for
    // serverRecordChanged with the server's version when it has one and
    // `withServerRecord` is set).
    void failSaves(std::string recordName, RecordErrorCode code, int times = 1, bool withServerRecord = true);

    // ---- Changes by someone else (each gives notice to every connection of the library)

    // A record written by another program: any zone (made when missing), type,
    // name or payload, saved with a fresh tag.
    void putRecord(const std::string& account, const std::string& zoneName, const std::string& recordName,
                   const std::string& recordType, std::optional<Bytes> payload,
                   const std::string& space = defaultNamespace);
    // Leaves a deletion mark, as a deletion outside Lorvo does.
    void deleteRecord(const std::string& account, const std::string& zoneName, const std::string& recordName,
                      const std::string& space = defaultNamespace);
    // Removes the zone and its records; saving it again makes a new incarnation.
    void deleteZone(const std::string& account, const std::string& zoneName,
                    const std::string& space = defaultNamespace);

    // ---- What it holds

    // The live records of a zone (deleted ones left out), whole, by name.
    std::vector<StoredRecord> records(const std::string& account, const std::string& zoneName,
                                      const std::string& space = defaultNamespace) const;
    std::optional<RecordZoneState> zone(const std::string& account, const std::string& zoneName,
                                        const std::string& space = defaultNamespace) const;
    // Committed save requests, all connections together.
    std::size_t committedBatches() const { return committedBatches_; }

private:
    friend class MemoryRecordConnection;

    struct Entry {
        std::string recordType;
        std::string changeTag;
        std::optional<Bytes> payload;
        std::int64_t sequence = 0;
        bool deleted = false;
    };
    struct Zone {
        std::string incarnation;
        std::int64_t lastSequence = 0;
        std::map<std::string, Entry> records;
        // Record names by the sequence of their latest change.
        std::map<std::int64_t, std::string> bySequence;
    };
    struct Library {
        std::map<std::string, Zone> zones;
    };
    struct SaveFault {
        RecordErrorCode code;
        int times;
        bool withServerRecord;
    };
    using LibraryKey = std::pair<std::string, std::string>; // namespace, account

    Library& library(const std::string& space, const std::string& account) { return libraries_[{space, account}]; }
    const Library* findLibrary(const std::string& space, const std::string& account) const;
    static Zone& makeZone(Library& library, const std::string& zoneName);
    static void write(Zone& zone, const std::string& recordName, Entry entry);
    std::string nextTag() { return "tag-" + std::to_string(++tags_); }
    // Notice to every connection of the library but `from`, on a later turn.
    void notify(const LibraryKey& key, const MemoryRecordConnection* from);
    static StoredRecord stored(const std::string& recordName, const Entry& entry, std::size_t payloadReadLimit);

    Scheduler* scheduler_;
    std::string name_;
    std::map<LibraryKey, Library> libraries_;
    std::map<std::string, SaveFault> saveFaults_;
    std::vector<std::weak_ptr<MemoryRecordConnection>> connections_;
    std::uint64_t tags_ = 0;
    std::size_t committedBatches_ = 0;
};

// The calls of a connection, as `MemoryRecordConnection::failNext` names them.
enum class MemoryRecordCall { account, zones, saveZone, fetchChanges, saveRecords };

// One installation's view of a `MemoryRecordServer`, with its own account and
// network conditions.
class MemoryRecordConnection final : public RecordServer, public std::enable_shared_from_this<MemoryRecordConnection> {
    struct Passkey {};

public:
    MemoryRecordConnection(Passkey, std::shared_ptr<MemoryRecordServer> server, std::string account, std::string space);

    Task<ServerAccount> account() override;
    Task<std::vector<RecordZoneState>> zones() override;
    Task<RecordZoneState> saveZone(std::string zoneName) override;
    Task<ChangePage> fetchChanges(std::string zoneName, std::string incarnation, std::int64_t afterSequence,
                                  FetchLimits limits) override;
    Task<SaveAnswer> saveRecords(std::string zoneName, std::vector<RecordSave> saves,
                                 std::size_t payloadReadLimit) override;
    TimerHandle watchChanges(std::function<void()> onNotice) override;

    // ---- Conditions of this installation

    // Another account, signed in from now on.
    void signIn(std::string account) { account_ = std::move(account); }
    // `available` by default; any other status makes the library unreachable.
    void setAccountStatus(AccountStatus status) { status_ = status; }
    // Out of reach: the account answers `temporarilyUnavailable`, every other
    // call throws networkUnavailable.
    void setReachable(bool reachable) { reachable_ = reachable; }
    // The next call of that kind throws a RecordServerError with `code`.
    void failNext(MemoryRecordCall call, RecordErrorCode code) { failNext_[call] = code; }
    // From now on calls wait, unanswered, until `release` (or forever).
    void hold() { holding_ = true; }
    void release();
    std::size_t heldCalls() const { return held_.size(); }
    // Calls made so far, by kind.
    std::size_t calls(MemoryRecordCall call) const;

private:
    friend class MemoryRecordServer;

    static Task<void> arrive(std::shared_ptr<MemoryRecordConnection> self, MemoryRecordCall call);
    static Task<ServerAccount> accountTask(std::shared_ptr<MemoryRecordConnection> self);
    static Task<std::vector<RecordZoneState>> zonesTask(std::shared_ptr<MemoryRecordConnection> self);
    static Task<RecordZoneState> saveZoneTask(std::shared_ptr<MemoryRecordConnection> self, std::string zoneName);
    static Task<ChangePage> fetchTask(std::shared_ptr<MemoryRecordConnection> self, std::string zoneName,
                                      std::string incarnation, std::int64_t afterSequence, FetchLimits limits);
    static Task<SaveAnswer> saveTask(std::shared_ptr<MemoryRecordConnection> self, std::string zoneName,
                                     std::vector<RecordSave> saves, std::size_t payloadReadLimit);
    MemoryRecordServer::Library& library();
    void deliverNotice();

    std::shared_ptr<MemoryRecordServer> server_;
    std::string account_;
    std::string space_;
    AccountStatus status_ = AccountStatus::available;
    bool reachable_ = true;
    bool holding_ = false;
    std::map<MemoryRecordCall, RecordErrorCode> failNext_;
    std::map<MemoryRecordCall, std::size_t> calls_;
    std::vector<Completion<void>> held_;
    struct Watcher {
        std::shared_ptr<TimerHandle::State> state;
        std::function<void()> onNotice;
    };
    std::vector<Watcher> watchers_;
};

} // namespace lorvo
