// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "storage/SyncedProfile.h"
#include "sync/ProfileSyncController.h"

#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// What the conflict sheet shows, read afresh from the controller at each redraw.
struct ProfileSyncConflictContent {
    // One difference between this computer's version and the server's, as its three lines.
    struct Card {
        std::string headline; // the layer's name and the changed aspect
        std::string mac;      // "This computer: …"
        std::string icloud;   // "Server: …"
        friend bool operator==(const Card&, const Card&) = default;
    };

    // The published conflict the buttons resolve.
    ProfileSyncConflict conflict;
    // The deletion notice, or the note that only the position differs; none
    // when difference cards stand alone.
    std::optional<std::string> area;
    std::vector<Card> cards;
    std::string left;  // keeps this computer's version (or its deletion)
    std::string right; // takes the server's version (or its deletion)
    bool rightEnabled = true;
    // Why accepting the deletion is not offered now.
    std::optional<std::string> note;
    // The controller's message, under the comparison.
    std::optional<std::string> message;
};

// The conflict sheet's decisions for the conflict of one profile id. It holds
// no copy of the conflict: each redraw reads the published conflict of that id,
// so a change from the server while the sheet is open shows the new version, and
// the buttons resolve exactly what is shown. Main thread.
class ProfileSyncConflictSheet {
public:
    ProfileSyncConflictSheet(ProfileSyncController& sync, UUID id) : sync_(&sync), id_(id) {}

    const UUID& id() const { return id_; }
    // The published conflict of the id; none once it is resolved or gone.
    std::optional<ProfileSyncConflict> conflict() const;
    // None when the conflict is gone: the sheet then closes.
    std::optional<ProfileSyncConflictContent> content() const;

    // The left (keepLocal true) or right button: resolves the published
    // conflict. True when no conflict of the id is left, so the sheet closes;
    // false when the resolution was refused or failed, or the button is disabled.
    bool choose(bool keepLocal);

private:
    ProfileSyncController* sync_;
    UUID id_;
};

} // namespace lorvo
