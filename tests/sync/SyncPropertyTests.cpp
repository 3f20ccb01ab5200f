// SPDX-License-Identifier: MIT
// Random edits, deletions and moves on two installations with interleaved
// sessions, conflicts resolved by a fixed rule, then quiet: both must end with
// the same library, and nothing that no step deleted may be lost.
#include "ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using testing::SyncedMachine;
using namespace std::chrono_literals;

const std::string account = "_a1b2c3";

// The connection is declared before the machine because the factory's capture copies it while the
// machine is being built.
struct Machine {
    Machine(ManualScheduler& scheduler, const std::shared_ptr<MemoryRecordServer>& server,
            const std::filesystem::path& database)
        : connection(server->connect(account)),
          machine(scheduler, database,
                  CloudProfileTransport::factory(
                      scheduler,
                      [held = connection](const std::string&) -> std::shared_ptr<RecordServer> { return held; },
                      MemoryRecordServer::defaultNamespace)) {}

    std::shared_ptr<MemoryRecordConnection> connection;
    SyncedMachine machine;
};

// One random sequence; returns a description of the first difference, or nothing.
std::string runSequence(unsigned seed, int steps) {
    // All choices come from this one generator, so a seed replays its run. Another standard
    // library may give other choices, as the distribution's algorithm is not fixed by the
    // standard.
    std::mt19937 random(seed);
    // Gives an index from 0 to count - 1, so pick(3) is 0, 1 or 2. The count must be at least 1,
    // because 0 - 1 would wrap round.
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    ManualScheduler scheduler;
    testing::TemporaryFolder folder;
    auto server = MemoryRecordServer::make(scheduler);
    Machine a(scheduler, server, folder.path() / "a.sqlite");
    Machine b(scheduler, server, folder.path() / "b.sqlite");
    Machine* machines[] = {&a, &b};
    for (Machine* m : machines) {
        m->machine.connect();
        m->machine.controller->start();
        scheduler.runUntilIdle();
    }

    // Collects the deletions of both machines. The final check uses it to tell a profile that was
    // removed on purpose from one that was lost.
    std::set<UUID> deleted;
    // Gives each edit a name of its own, so two edits of one profile on different machines never
    // happen to agree.
    int names = 0;
    for (int step = 0; step < steps; ++step) {
        SyncedMachine& m = machines[pick(2)]->machine;
        // A copy, because the steps below change the list and then hand it to the store as a
        // whole.
        std::vector<Profile> profiles = m.store->snapshot().profiles;
        const UUID selected = m.store->snapshot().manualProfileID;
        // Two of the six values are edits; a deletion, a move, a change of the idle flag and a
        // passage of time have one each.
        switch (pick(6)) {
        case 0:
        case 1: {
            Profile edited = profiles[pick(profiles.size())];
            edited.name = "Name " + std::to_string(++names);
            m.store->save(edited);
            break;
        }
        case 2: {
            std::vector<std::size_t> deletable;
            for (std::size_t i = 0; i < profiles.size(); ++i) {
                if (profiles[i].id != selected) deletable.push_back(i);
            }
            // With fewer than three profiles the step does nothing, so a deletion leaves at least
            // two on this machine. The selected profile is never a candidate.
            if (deletable.empty() || profiles.size() < 3) break;
            const std::size_t index = deletable[pick(deletable.size())];
            // Noted before the erase, after which the index would mean another profile.
            deleted.insert(profiles[index].id);
            profiles.erase(profiles.begin() + static_cast<std::ptrdiff_t>(index));
            m.store->replaceProfiles(profiles, selected);
            break;
        }
        case 3: {
            const std::size_t from = pick(profiles.size());
            Profile moved = profiles[from];
            profiles.erase(profiles.begin() + static_cast<std::ptrdiff_t>(from));
            // The list is one shorter by now, and size() + 1 also allows the end. With four
            // profiles, three remain and pick(4) gives 0 to 3, where 3 appends.
            profiles.insert(profiles.begin() + static_cast<std::ptrdiff_t>(pick(profiles.size() + 1)), moved);
            m.store->replaceProfiles(profiles, selected);
            break;
        }
        // While idle is false, changes to the selected profile that come from the other machine
        // are held back, so later steps run with deferred changes around.
        case 4: m.idle = !m.idle; break;
        // Less than three seconds pass, so a session may still be under way when the next step
        // edits something.
        default: scheduler.advance(std::chrono::milliseconds(pick(3000))); break;
        }
    }

    // Quiet: keys released, every conflict resolved for this machine's version, until nothing moves.
    for (int round = 0; round < 20; ++round) {
        for (Machine* m : machines) {
            m->machine.idle = true;
            m->machine.controller->applyDeferredChanges();
            for (const ProfileSyncConflict& conflict : m->machine.controller->conflicts()) {
                m->machine.controller->resolve(conflict, true);
            }
        }
        // One second more than the timer's 30 s period, so every round has room for a timed
        // session on both machines.
        scheduler.advance(31s);
        const auto settled = [](const SyncedMachine& m) {
            const ProfileSyncState& state = m.state();
            return state.pending.empty() && state.incoming.empty() && state.conflicts.empty() &&
                   state.quarantined.empty() && !m.controller->isBusy();
        };
        // Both must be settled in the same round, since a resolution on one can still send work to
        // the other. Using up all 20 rounds is not a failure in itself; the checks below decide.
        if (settled(a.machine) && settled(b.machine)) break;
    }

    const auto& left = a.machine.state().snapshot.profiles;
    const auto& right = b.machine.state().snapshot.profiles;
    for (Machine* m : machines) {
        const ProfileSyncState& state = m->machine.state();
        if (!state.pending.empty() || !state.conflicts.empty() || !state.incoming.empty()) {
            return "not settled: " + m->machine.controller->message().value_or("no message");
        }
    }
    // Comparing the vectors also compares their order, so a move that reached only one machine
    // counts as a difference.
    if (left != right) return "the libraries differ";
    for (const Profile& profile : Profile::defaultProfiles()) {
        const bool present =
            std::any_of(left.begin(), left.end(), [&](const Profile& p) { return p.id == profile.id; });
        // A profile that some step deleted may be missing but does not have to be, because an edit
        // on the other machine can keep it. Only a default profile that is gone without a deletion
        // is a loss.
        if (!present && !deleted.contains(profile.id)) return "lost " + profile.name;
    }
    return "";
}

// The sequences are split into shards that run side by side.
constexpr int shards = 5;

class SyncProperty : public ::testing::TestWithParam<int> {};

TEST_P(SyncProperty, TwoMachinesEndWithTheSameLibraryAfterRandomEdits) {
    // LORVO_SYNC_SEQUENCES=10000 for a long run; 500 by default.
    const char* asked = std::getenv("LORVO_SYNC_SEQUENCES");
    const int sequences = asked ? std::atoi(asked) : 500;
    // Shard 2 takes 2, 7, 12 and so on up to 497 of the default 500, which is 100 sequences with
    // seeds 1002 to 1497. Together the shards cover each index exactly once.
    for (int i = GetParam(); i < sequences; i += shards) {
        const unsigned seed = 1000u + static_cast<unsigned>(i);
        const std::string failure = runSequence(seed, 16);
        // Stops the shard at its first failure and prints the seed, which with the same 16 steps
        // runs that sequence again.
        ASSERT_EQ(failure, "") << "seed " << seed;
    }
}

// Range leaves out its end, so the parameters are 0 to 4, one starting index for each shard.
INSTANTIATE_TEST_SUITE_P(Shards, SyncProperty, ::testing::Range(0, shards));

} // namespace
} // namespace lorvo
