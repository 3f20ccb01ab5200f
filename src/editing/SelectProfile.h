// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

class AppModel;
struct Profile;

// Makes `profile` the selected one. When that changed the selection, the
// model selects the profile's default layer and announces the change, so
// every window redraws at once. Shared by the editor's profile list and the
// menu-bar panel.
void selectProfile(const Profile& profile, AppModel& model);

} // namespace lorvo
