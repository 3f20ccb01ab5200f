// SPDX-License-Identifier: MIT
#include "storage/ManualProfileSelectionSource.h"

#include "StoreTestSupport.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "storage/UserDefaultsProfileStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lorvo {
namespace {

using testing::profileNamed;
using testing::renamed;
using testing::TestClock;
using testing::withTapWindow;

// Counts the observers of a store, so a test can see registration.
class CountingStore final : public ProfileStore {
public:
    // Shares ownership of the wrapped store, to which reads, writes and observers are passed on.
    explicit CountingStore(std::shared_ptr<ProfileStore> inner) : inner_(std::move(inner)) {}
    ProfileStoreSnapshot snapshot() const override { return inner_->snapshot(); }
    ProfileHistoryStore& history() override { return inner_->history(); }
    UUID addObserver(Observer observer) override {
        ++observers;
        return inner_->addObserver(std::move(observer));
    }
    void removeObserver(const UUID& token) override {
        // Counts down without checking the token, so removing one observer twice would give -1 and
        // fail a check for 0.
        --observers;
        inner_->removeObserver(token);
    }
    bool replaceProfiles(ProfileList profiles, std::optional<UUID> id = std::nullopt) override {
        return inner_->replaceProfiles(std::move(profiles), id);
    }
    bool selectProfile(const UUID& id) override { return inner_->selectProfile(id); }
    bool save(const Profile& profile) override { return inner_->save(profile); }

    int observers = 0;

protected:
    // Not reached through the writing methods above, which hand their work to the wrapped store
    // and its own `apply`.
    bool apply(const ProfileStoreSnapshot&, const ProfileStoreSnapshot&, std::optional<UUID>) override { return false; }

private:
    std::shared_ptr<ProfileStore> inner_;
};

class SelectionSource : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is filled before the source is made, so the source starts out with Work. The
        // callback is set last, so `reported` holds only what happens afterwards.
        ASSERT_TRUE(store->replaceProfiles({work, home}, work.id));
        source = std::make_unique<ManualProfileSelectionSource>(store);
        source->onChange = [this](const EffectiveProfile& profile) { reported.push_back(profile); };
    }
    static EffectiveProfile effective(const Profile& profile) {
        return {profile, profile.id, ProfileSelectionReason::manual};
    }

    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    TestClock time;
    // Built from `defaults` and `time`, which must be declared before it. Profiles and history
    // share one suite.
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>(std::make_shared<UserDefaultsProfileStore>(
        defaults, std::make_shared<UserDefaultsProfileHistoryStore>(defaults, time.clock())));
    Profile work = profileNamed("Work");
    Profile home = profileNamed("Home");
    // Held by pointer so that a test can destroy the source early and look at the store
    // afterwards.
    std::unique_ptr<ManualProfileSelectionSource> source;
    std::vector<EffectiveProfile> reported;
};

TEST_F(SelectionSource, StartsStoppedWithTheSelectedProfile) {
    EXPECT_EQ(source->current(), effective(work));
    EXPECT_FALSE(source->isStarted());
    EXPECT_EQ(store->observers, 0);
    EXPECT_EQ(rawValue(source->current().reason), "manual");
    // Raw values are matched by case, so "Manual" is not the reason spelled "manual".
    EXPECT_EQ(fromRawValue<ProfileSelectionReason>("Manual"), std::nullopt);
}

// The second start must not add an observer and the second stop must not remove one. Destroying a
// started source has to unregister it too, because the store lives on and would keep calling its
// observer.
TEST_F(SelectionSource, StartingAndStoppingTwiceRegistersOneObserver) {
    source->start();
    source->start();
    EXPECT_EQ(store->observers, 1);
    EXPECT_TRUE(reported.empty()) << "starting reported an unchanged profile";
    source->stop();
    source->stop();
    EXPECT_EQ(store->observers, 0);
    source->start();
    source.reset();
    EXPECT_EQ(store->observers, 0) << "destroying a started source left its observer";
}

// No observer was registered when the selection changed, so starting has to compare the store with
// the profile last held and report the difference itself.
TEST_F(SelectionSource, StartingReportsASelectionMadeWhileStopped) {
    ASSERT_TRUE(store->selectProfile(home.id));
    EXPECT_TRUE(reported.empty());
    source->start();
    EXPECT_EQ(reported, std::vector<EffectiveProfile>{effective(home)});
}

// Selecting Home is the first report. Renaming Work changes a profile that is not selected and
// gives none, the edit of Home gives the second, and `refresh` finds nothing new, so two remain.
TEST_F(SelectionSource, ReportsChangesOfTheSelectedProfileOnlyOnce) {
    source->start();
    ASSERT_TRUE(store->selectProfile(home.id));
    ASSERT_TRUE(store->save(renamed(work, "Work, renamed")));
    const Profile edited = withTapWindow(home, 300);
    ASSERT_TRUE(store->save(edited));
    source->refresh();
    EXPECT_EQ(reported, (std::vector<EffectiveProfile>{effective(home), effective(edited)}));
    EXPECT_EQ(source->current(), effective(edited));
}

TEST_F(SelectionSource, AStoppedSourceHearsNothing) {
    source->start();
    source->stop();
    ASSERT_TRUE(store->selectProfile(home.id));
    EXPECT_TRUE(reported.empty());
    // The source keeps the profile it last held, although the store has already moved on to Home.
    EXPECT_EQ(source->current(), effective(work));
}

} // namespace
} // namespace lorvo
