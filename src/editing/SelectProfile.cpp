// SPDX-License-Identifier: MIT
#include "editing/SelectProfile.h"

#include "editing/AppModel.h"

namespace lorvo {

void selectProfile(const Profile& profile, AppModel& model) {
    if (!model.profileStore().selectProfile(profile.id)) return;
    // Selecting the layer announces the change.
    model.selectDefaultLayer();
}

} // namespace lorvo
