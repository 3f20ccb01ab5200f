// SPDX-License-Identifier: MIT
#include "storage/ProfileStoreSnapshot.h"

#include "StorageTestSupport.h"
#include "storage/ProfileStoreChange.h"
#include "storage/ProfileStoreError.h"
#include "storage/ProfileSyncError.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace lorvo {
namespace {

using testing::profileNamed;
using testing::profileWithTooManyLayers;

// What validating or decoding ended with.
using Outcome = std::variant<std::monostate, ProfileStoreError::Case, ProfileError::Case, DecodingError::Kind>;

// Checks which snapshots of the profile store are accepted, how they are written to and read from
// JSON, and how they compare. This helper runs a callable and turns its ending into an Outcome:
// monostate when it returns, otherwise the kind of one of three error types. Validation and
// decoding can thus be held against the same expected value in the parameterized test. An
// exception of another type is not caught and fails the test that ran it.
template <class F> Outcome outcomeOf(F&& run) {
    try {
        run();
        return std::monostate{};
    } catch (const ProfileStoreError& error) {
        return error.kind();
    } catch (const ProfileError& error) {
        return error.kind();
    } catch (const DecodingError& error) {
        return error.kind();
    }
}

// A snapshot and the one outcome that both validating and decoding it must have.
struct SnapshotCase {
    const char* name;
    std::function<ProfileStoreSnapshot()> make;
    Outcome expected;
};

// Shared by the cases and the tests below. Having static storage, they can be used in the lambdas
// without a capture, and their ids stay the same for the whole run.
const Profile a = profileNamed("A");
const Profile b = profileNamed("B");

std::vector<SnapshotCase> snapshotCases() {
    return {
        {"selection among two",
         [] {
             return ProfileStoreSnapshot{{a, b}, b.id};
         },
         std::monostate{}},
        {"no profiles",
         [] {
             // The selection cannot match anything in an empty list, so a snapshot needs at least
             // one profile.
             return ProfileStoreSnapshot{{}, a.id};
         },
         ProfileStoreError::Case::invalidSnapshot},
        {"selection of a third id",
         [] {
             return ProfileStoreSnapshot{{a, b}, UUID::random()};
         },
         ProfileStoreError::Case::invalidSnapshot},
        {"two profiles with one id",
         [] {
             // Differs from the first profile in everything but the id. The selection is valid, so
             // the repeated id alone is what gets refused.
             Profile twin = b;
             twin.id = a.id;
             return ProfileStoreSnapshot{{a, twin}, a.id};
         },
         ProfileStoreError::Case::invalidSnapshot},
        {"an invalid profile keeps its own error",
         [] {
             // The ids are distinct and the selection exists, so the profile's own error has to
             // come through instead of invalidSnapshot.
             Profile broken = profileWithTooManyLayers();
             return ProfileStoreSnapshot{{a, broken}, a.id};
         },
         ProfileError::Case::tooManyLayers},
    };
}

class SnapshotValidation : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(SnapshotValidation, ValidatesAndDecodesAlike) {
    const ProfileStoreSnapshot snapshot = GetParam().make();
    // Outcomes are equal only if both the error type and its kind match.
    EXPECT_EQ(outcomeOf([&] { snapshot.validate(); }), GetParam().expected);
    // The JSON form refuses what validation refuses, with the same error.
    const Json json = snapshot.toJson();
    // The JSON is made from invalid snapshots as well, so toJson must write them without
    // validating; refusing them is left to fromJson.
    EXPECT_EQ(outcomeOf([&] { ProfileStoreSnapshot::fromJson(JsonReader(json)); }), GetParam().expected);
}

// These case names are phrases, but GoogleTest allows only letters, digits and underscores, so "no
// profiles" becomes "no_profiles".
INSTANTIATE_TEST_SUITE_P(Cases, SnapshotValidation, ::testing::ValuesIn(snapshotCases()), [](const auto& testInfo) {
    std::string name = testInfo.param.name;
    for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char can have, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

TEST(ProfileStoreSnapshot, JsonFormHasBothKeysInSortedOrderAndReadsBack) {
    const ProfileStoreSnapshot snapshot{{a, b}, b.id};
    const std::string text = JsonText::encode(snapshot.toJson());
    // Compares the positions of the quoted keys in the text, since a parsed object would not show
    // the order in which they were written.
    EXPECT_LT(text.find("\"manualProfileID\""), text.find("\"profiles\""));
    EXPECT_NE(text.find(b.id.uuidString()), std::string::npos);

    Json json = JsonText::parse(text);
    // A key the decoder does not know must be ignored, not refused.
    json["unknown"] = 1;
    // UUIDs are written in one letter case but must be read in either, so the lowercase id still
    // selects the same profile.
    json["manualProfileID"] = [&] {
        std::string lower = b.id.uuidString();
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    }();
    EXPECT_EQ(ProfileStoreSnapshot::fromJson(JsonReader(json)), snapshot);
}

TEST(ProfileStoreSnapshot, DecodingRefusesMissingOrMalformedKeys) {
    Json withoutSelection = ProfileStoreSnapshot{{a}, a.id}.toJson();
    withoutSelection.erase("manualProfileID");
    EXPECT_EQ(outcomeOf([&] { ProfileStoreSnapshot::fromJson(JsonReader(withoutSelection)); }),
              Outcome{DecodingError::Kind::keyNotFound});

    // An empty list is well-formed JSON, so the error comes from validation and not from decoding.
    Json emptyList = Json{{"profiles", Json::array()}, {"manualProfileID", a.id.uuidString()}};
    EXPECT_EQ(outcomeOf([&] { ProfileStoreSnapshot::fromJson(JsonReader(emptyList)); }),
              Outcome{ProfileStoreError::Case::invalidSnapshot});

    // The profile is valid, which leaves the malformed id as the only reason to refuse.
    Json badSelection = Json{{"profiles", Json::array({a.toJson()})}, {"manualProfileID", "not a uuid"}};
    EXPECT_EQ(outcomeOf([&] { ProfileStoreSnapshot::fromJson(JsonReader(badSelection)); }),
              Outcome{DecodingError::Kind::dataCorrupted});

    // The selection is well formed and the missing keys are inside the profile; that error reaches
    // the caller unchanged.
    Json badProfile = Json{{"profiles", Json::array({Json{{"name", "x"}}})}, {"manualProfileID", a.id.uuidString()}};
    EXPECT_EQ(outcomeOf([&] { ProfileStoreSnapshot::fromJson(JsonReader(badProfile)); }),
              Outcome{DecodingError::Kind::keyNotFound});
}

TEST(ProfileStoreSnapshot, EqualityFollowsOrderAndSelection) {
    // The extra parentheses keep the commas inside the braces from being taken as macro arguments.
    EXPECT_EQ((ProfileStoreSnapshot{{a, b}, a.id}), (ProfileStoreSnapshot{{a, b}, a.id}));
    EXPECT_NE((ProfileStoreSnapshot{{a, b}, a.id}), (ProfileStoreSnapshot{{b, a}, a.id}));
    EXPECT_NE((ProfileStoreSnapshot{{a, b}, a.id}), (ProfileStoreSnapshot{{a, b}, b.id}));
    // Holds two snapshots; the last check differs only in the selection of the second, which is
    // enough to make the changes unequal.
    const ProfileStoreChange change{{{a}, a.id}, {{a, b}, b.id}};
    EXPECT_EQ(change, (ProfileStoreChange{{{a}, a.id}, {{a, b}, b.id}}));
    EXPECT_NE(change, (ProfileStoreChange{{{a}, a.id}, {{a, b}, a.id}}));
}

TEST(ProfileStoreSnapshot, ManualProfileIsTheFirstWithTheSelectedID) {
    const ProfileStoreSnapshot snapshot{{a, b}, b.id};
    EXPECT_EQ(snapshot.manualProfile(), b);
    // The result points at the element inside the snapshot's own list, not at a copy, so it must
    // not outlive the snapshot.
    EXPECT_EQ(snapshot.profile(a.id), &snapshot.profiles[0]);
    EXPECT_EQ(snapshot.profile(UUID::random()), nullptr);
}

TEST(StorageErrors, CarryTheirMessages) {
    EXPECT_STREQ(ProfileStoreError::invalidSnapshot().what(), "The profile data is incomplete or invalid.");
    EXPECT_STREQ(ProfileStoreError::unableToSave().what(), "Lorvo could not save the profile.");
    // Two errors built separately are equal when their kind is the same.
    EXPECT_EQ(ProfileStoreError::unableToSave(), ProfileStoreError::unableToSave());
    EXPECT_NE(ProfileStoreError::unableToSave(), ProfileStoreError::invalidSnapshot());
    // A hash may collide in general, but these two kinds are required to have different values.
    EXPECT_NE(std::hash<ProfileStoreError>{}(ProfileStoreError::unableToSave()),
              std::hash<ProfileStoreError>{}(ProfileStoreError::invalidSnapshot()));

    EXPECT_STREQ(ProfileSyncError::invalidDocument().what(),
                 "A profile could not be read. Update Lorvo before trying again.");
    EXPECT_STREQ(ProfileSyncError::storageUnavailable().what(),
                 "Lorvo could not save your profiles. Your existing data has been kept.");
    EXPECT_STREQ(ProfileSyncError::accountChanged().what(),
                 "The account on the sync server changed. Connect sync again to review your profiles.");
    EXPECT_STREQ(ProfileSyncError::unresolvedConflict().what(),
                 "Review the conflicting versions before syncing this profile.");
}

} // namespace
} // namespace lorvo
