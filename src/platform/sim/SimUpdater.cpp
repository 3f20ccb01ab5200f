// SPDX-License-Identifier: MIT
#include "platform/sim/SimUpdater.h"

namespace lorvo {
namespace {

// Stands in for an updater by logging each request as text, such as "checks=1", and answering from
// state set beforehand.
std::string flagCall(const char* name, bool on) { return std::string(name) + (on ? "=1" : "=0"); }

} // namespace

void SimUpdater::setAutomaticallyDownloadsUpdates(bool on) { calls_.push_back(flagCall("downloads", on)); }

void SimUpdater::setAutomaticallyChecksForUpdates(bool on) {
    calls_.push_back(flagCall("checks", on));
    // The request is logged even when ignored, so the log and the getter can differ.
    if (!ignoresAutomaticChecks_) automaticallyChecks_ = on;
}

void SimUpdater::setSendsSystemProfile(bool on) { calls_.push_back(flagCall("profile", on)); }

std::expected<void, UpdaterError> SimUpdater::start() {
    calls_.push_back("start");
    // The failure stays set, so later starts fail too until it is cleared.
    if (startFailure_) return std::unexpected(*startFailure_);
    return {};
}

} // namespace lorvo
