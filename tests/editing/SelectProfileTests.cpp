// SPDX-License-Identifier: MIT
#include "editing/SelectProfile.h"

#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Work, selected, and Home with triggered layers.
struct TwoProfiles : ModelFixture {
    // Listing order matters: the tests reach Home as index 1 of the stored profiles.
    TwoProfiles() : ModelFixture({baseOnlyProfile("Work"), triggeredProfile("Home")}) {}
};

TEST(SelectProfile, SelectsTheDefaultLayerOnlyWhenTheProfileChanged) {
    TwoProfiles fixture;
    AppModel& model = fixture.model;
    const Profile home = fixture.controller.store.profiles().at(1);
    fixture.selectLayer(0);
    model.setSelectedKeys({"g"});
    // The one selected key acts as a marker. A call that went through would empty the selection,
    // as the switch to Home below does, so a size of 1 shows that it returned early.
    selectProfile(fixture.current(), model);
    EXPECT_EQ(model.selectedKeys().size(), 1u) << "already selected: nothing happens";

    selectProfile(home, model);
    EXPECT_EQ(fixture.current().id, home.id);
    EXPECT_EQ(model.selectedLayerID(), home.layers.at(1).id) << "its first triggered layer";
    EXPECT_TRUE(model.selectedKeys().empty());
}

} // namespace
} // namespace lorvo::testing
