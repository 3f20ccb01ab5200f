// SPDX-License-Identifier: MIT
#include "engine/CapsLockRemapper.h"

#include "engine/HIDKeyMapping.h"
#include "model/KeyCatalog.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace lorvo {
namespace {

using Entries = std::vector<HIDKeyMappingEntry>;

// Copies into a new vector and leaves the input untouched. The kept entries stay in their order,
// so the user's other mappings are written back as they were listed.
Entries without(const Entries& entries, bool (*excluded)(const HIDKeyMappingEntry&)) {
    Entries kept;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept),
                 [&](const HIDKeyMappingEntry& entry) { return !excluded(entry); });
    return kept;
}

// Calling an empty std::function throws, so an absent completion is wrapped here in a callable
// that does nothing. Install and revert can then hand the result on without testing for one.
CapsLockRemapper::Completion onlyIfSet(CapsLockRemapper::Completion completion) {
    return [completion = std::move(completion)](bool succeeded) {
        if (completion) completion(succeeded);
    };
}

} // namespace

// Touched only on the queue.
struct CapsLockRemapper::State {
    // The one logger is copied into the plain log and both retry logs, so installs and reverts
    // report to the same place but count their repeated failures separately.
    State(Logger logger, std::shared_ptr<ToolRunner> toolRunner, std::shared_ptr<HIDSystem> hid)
        : log(logger), installFailures(logger), revertFailures(logger), tools(std::move(toolRunner)),
          hidSystem(std::move(hid)) {}

    Logger log;
    // Installs and reverts are retried every second while they fail: each
    // cause is logged once until the next success.
    RetryLog installFailures;
    RetryLog revertFailures;
    std::shared_ptr<ToolRunner> tools;
    std::shared_ptr<HIDSystem> hidSystem;
    // This remapper installed the Caps Lock to F18 entry and has not removed it.
    bool applied = false;
    // The user's mapping before the first install, without Caps Lock to F18
    // entries; absent until then and again after a successful revert.
    std::optional<Entries> originalMappings;

    // Gives none when the tool can't be run, fails or prints something unreadable. A mapping with
    // nothing in it is a success with an empty list, and callers must keep the two apart: none
    // stops them before they write anything.
    std::optional<Entries> readMappings(RetryLog& failures) {
        const auto run =
            tools->run(std::string(toolPath), {"property", "--get", "UserKeyMapping"}, ToolOutput::capture);
        if (!run) {
            failures.error("Could not read the key mapping: %{public}s", run.error().what());
            return std::nullopt;
        }
        // No message of its own here: both callers that start an operation with a read log a
        // general error when they get none.
        if (run->exitStatus != 0) return std::nullopt;
        auto entries = parseHIDUtilOutput(run->standardOutput);
        if (!entries) return std::nullopt;
        // Usages read as decimal text become numbers, so "30064771129" turns into 0x700000039 and
        // goes back to the tool as a JSON number instead of a string.
        for (HIDKeyMappingEntry& entry : *entries) entry = HIDKeyMapping::normalized(std::move(entry));
        return entries;
    }

    // The tool replaces the whole property, so `entries` must be the full list, with the user's
    // unrelated mappings included. When no document can be made, the tool isn't run and the
    // mapping in force stays. True means only that the tool exited with 0; callers read the
    // mapping back to confirm.
    bool writeMappings(const Entries& entries, RetryLog& failures) {
        const auto document = HIDKeyMapping::document(entries);
        if (!document) return false;
        const auto run = tools->run(std::string(toolPath), {"property", "--set", *document}, ToolOutput::discard);
        if (!run) {
            failures.error("Could not set the key mapping: %{public}s", run.error().what());
            return false;
        }
        return run->exitStatus == 0;
    }

    // Reads the mapping, remembers the user's, writes the new list and reads it back. With A to B
    // and Caps Lock to Escape set, both are remembered and the list written is A to B, Caps Lock
    // to F18. Running it again is harmless: the old F18 entry is dropped before a new one is
    // added.
    bool performInstall() {
        const auto current = readMappings(installFailures);
        if (!current) {
            installFailures.error("Could not read the current key mapping");
            return false;
        }
        // Captured once per installed period, so our own entry is never
        // remembered as the user's.
        if (!originalMappings) originalMappings = without(*current, HIDKeyMapping::isRemapEntry);

        // Drops every entry whose source is Caps Lock, not just ours, so that the key ends up with
        // a single destination.
        Entries next = without(*current, HIDKeyMapping::isCapsLockEntry);
        next.push_back(HIDKeyMapping::remapEntry());
        if (!writeMappings(next, installFailures)) {
            installFailures.error("Failed to install Caps Lock -> F18 mapping");
            // The entry may still be in the system from an earlier install. A later revert finds
            // it by reading the mapping and doesn't depend on this flag alone.
            applied = false;
            return false;
        }
        // A zero exit status isn't taken as proof; the install counts only once the entry shows up
        // in a fresh read.
        const auto verified = readMappings(installFailures);
        if (verified && HIDKeyMapping::containsRemapEntry(*verified)) {
            applied = true;
            installFailures.succeeded();
            log.info("Caps Lock remapped to F18");
            return true;
        }
        installFailures.error("Caps Lock -> F18 mapping was not installed");
        applied = false;
        return false;
    }

    // Builds the list from the mapping as it is now and takes only the Caps Lock entries from the
    // remembered one, so other mappings changed in the meantime survive. On every false return the
    // remembered mapping and `applied` are kept, so the caller can simply try again.
    bool performRevert(bool deferIfHeld) {
        const auto current = readMappings(revertFailures);
        if (!current) {
            revertFailures.error("Could not read the current key mapping");
            return false;
        }
        // Nothing to undo. When `applied` is set but the entry has gone, for example because
        // another program replaced the mapping, the work goes on, since the user's own Caps Lock
        // entry may still have to be put back.
        if (!HIDKeyMapping::containsRemapEntry(*current) && !applied) {
            originalMappings.reset();
            revertFailures.succeeded();
            return true;
        }

        // If A to B and Caps Lock to Escape were remembered and the system now has A to C and Caps
        // Lock to F18, the result is A to C, Caps Lock to Escape.
        Entries next = without(*current, HIDKeyMapping::isCapsLockEntry);
        // Nothing is remembered when the F18 entry was there before this object's first install;
        // Caps Lock then simply loses its mapping.
        if (originalMappings) {
            std::copy_if(originalMappings->begin(), originalMappings->end(), std::back_inserter(next),
                         HIDKeyMapping::isCapsLockEntry);
        }
        // Removing the entry while Caps Lock is down would leave the key's
        // release arriving as Caps Lock.
        if (deferIfHeld && hidSystem->isKeyDown(KeyCatalog::f18Code)) return false;

        if (!writeMappings(next, revertFailures)) {
            revertFailures.error("Failed to revert Caps Lock mapping");
            return false;
        }
        // The remembered entries hold no Caps Lock to F18 entry, so finding one here means the
        // write didn't take effect.
        const auto verified = readMappings(revertFailures);
        if (!verified || HIDKeyMapping::containsRemapEntry(*verified)) {
            revertFailures.error("Caps Lock mapping remained after revert");
            return false;
        }
        revertFailures.succeeded();
        log.info("Caps Lock mapping reverted");
        // Forgotten only after the removal is confirmed. The next install then captures the user's
        // mapping afresh, with any changes made since.
        originalMappings.reset();
        applied = false;
        return true;
    }
};

// `hidSystem` is copied into its member first and moved into the state last. This relies on
// `hidSystem_` being declared before `state_`, because members are initialized in declaration
// order.
CapsLockRemapper::CapsLockRemapper(Scheduler& scheduler, std::shared_ptr<ToolRunner> tools,
                                   std::shared_ptr<HIDSystem> hidSystem, std::shared_ptr<Log> log)
    : scheduler_(scheduler), hidSystem_(hidSystem), queue_(scheduler.makeSerialQueue(std::string(queueLabel))),
      state_(std::make_shared<State>(Logger(std::move(log), std::string(logCategory)), std::move(tools),
                                     std::move(hidSystem))) {}

// Doesn't revert the mapping; an owner that wants Caps Lock back must call revert first.
CapsLockRemapper::~CapsLockRemapper() = default;

// The queued work captures the shared state and not `this`, so it may outlive the remapper.
void CapsLockRemapper::install(Completion completion) {
    scheduler_.runInBackground(
        *queue_, [state = state_] { return state->performInstall(); }, onlyIfSet(std::move(completion)));
}

void CapsLockRemapper::revert(bool synchronously, bool deferIfHeld, Completion completion) {
    if (!synchronously) {
        scheduler_.runInBackground(
            *queue_, [state = state_, deferIfHeld] { return state->performRevert(deferIfHeld); },
            onlyIfSet(std::move(completion)));
        return;
    }
    bool succeeded = false;
    // Capturing locals by reference is fine here because sync returns only after the work has run.
    // Being on the same serial queue, it also waits for installs and reverts requested earlier.
    queue_->sync([&] { succeeded = state_->performRevert(deferIfHeld); });
    // Posted instead of called directly, so the completion runs after this function has returned,
    // just as on the asynchronous path.
    scheduler_.post([completion = onlyIfSet(std::move(completion)), succeeded] { completion(succeeded); });
}

bool CapsLockRemapper::toggleNativeCapsLock() {
    // The connection closes (and the service is released) on every path.
    const auto connection = hidSystem_->openConnection();
    if (!connection) return false;
    // The optional tells whether the state could be read, and its value is the state itself. If
    // it's unknown, nothing is set, since there is nothing to invert.
    const auto locked = connection->capsLockState();
    if (!locked) return false;
    return connection->setCapsLockState(!*locked);
}

} // namespace lorvo
