// SPDX-License-Identifier: MIT
#include "storage/AppPreferences.h"

#include "platform/sim/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lorvo {
namespace {

// Checks the on/off preferences against an in-memory defaults suite: what they read with nothing
// stored, when they write and report a change, and how odd stored values are read. The fixture
// counts calls of `onChange`, and the suite records what was written, so a test can compare both
// with the value read back. The parameterized tests run one body over several switches through
// member pointers. Where a second AppPreferences is made over the same suite, its reading must
// come from the suite and not from the first object.
class AppPreferencesTest : public ::testing::Test {
protected:
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    // Built from `defaults`, which therefore has to be declared before it.
    AppPreferences preferences{defaults};
    int changes = 0;

    void SetUp() override {
        preferences.onChange = [this] { ++changes; };
    }
};

TEST_F(AppPreferencesTest, AFreshSuiteReadsRemappingAndCheatSheetOnAndUpdateChecksOffWithoutWriting) {
    EXPECT_TRUE(preferences.isEnabled());
    EXPECT_TRUE(preferences.showsCheatSheet());
    EXPECT_FALSE(preferences.checksForUpdates());
    // Checked after the three reads, so a read that stored its default would be caught.
    EXPECT_TRUE(defaults->storedValues().empty());
    EXPECT_TRUE(defaults->writtenKeys().empty());
}

// One preference as the tests see it: its key in the suite, its getter and setter, and the value
// it reads while nothing is stored.
struct Switch {
    const char* key;
    bool (AppPreferences::*read)() const;
    void (AppPreferences::*write)(bool);
    bool initial;
};

// The fixture is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class AppPreferenceSwitch : public AppPreferencesTest, public ::testing::WithParamInterface<Switch> {};

// For a switch that starts on: setting on leaves the count at 0, off makes it 1, off again leaves
// it at 1, and on makes it 2.
TEST_P(AppPreferenceSwitch, WritesAndReportsOnlyARealChange) {
    const Switch& s = GetParam();
    auto set = [&](bool value) { (preferences.*s.write)(value); };
    auto read = [&] { return (preferences.*s.read)(); };

    set(s.initial);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(defaults->writtenKeys().empty()) << "setting the value it already had wrote it";

    set(!s.initial);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(read(), !s.initial);
    EXPECT_EQ(defaults->storedValues().at(s.key), UserDefaultsValue::boolean(!s.initial));
    EXPECT_EQ((AppPreferences(defaults).*s.read)(), !s.initial) << "another object over the suite reads it";

    set(!s.initial);
    EXPECT_EQ(changes, 1);
    set(s.initial);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(read(), s.initial);
    // Both writes went to the same key, so the list holds one entry per write and not one per
    // distinct key.
    EXPECT_EQ(defaults->writtenKeys().size(), 2u);
}

TEST_P(AppPreferenceSwitch, ARefusedWriteChangesNothingAndReportsNothing) {
    const Switch& s = GetParam();
    // Refuses whatever key is written, so the setter has to notice the failure before it reports
    // anything.
    defaults->setWriteFailure([](std::string_view) { return true; });
    (preferences.*s.write)(!s.initial);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ((preferences.*s.read)(), s.initial);
}

TEST_P(AppPreferenceSwitch, AStoredValueWinsOverTheRegisteredOne) {
    const Switch& s = GetParam();
    ASSERT_TRUE(defaults->set(s.key, UserDefaultsValue::boolean(!s.initial)));
    EXPECT_EQ((AppPreferences(defaults).*s.read)(), !s.initial);
}

TEST_P(AppPreferenceSwitch, AValueOfTheWrongKindReadsAsTheDefault) {
    const Switch& s = GetParam();
    // `nullopt` stands for a value that cannot be read as a boolean and falls back to the switch's
    // own default: "garbage" reads as true for a switch that starts on and false for one that
    // starts off.
    const std::pair<UserDefaultsValue, std::optional<bool>> stored[] = {
        {UserDefaultsValue::text("garbage"), std::nullopt},
        {UserDefaultsValue::text(""), std::nullopt},
        {UserDefaultsValue::bytes(Bytes{1}), std::nullopt},
        {UserDefaultsValue::object(Json::object()), std::nullopt},
        {UserDefaultsValue::text("NO"), false},
        {UserDefaultsValue::text("true"), true},
        {UserDefaultsValue::text("0"), false},
        {UserDefaultsValue::number(2), true},
    };
    for (const auto& [value, reads] : stored) {
        ASSERT_TRUE(defaults->set(s.key, value));
        EXPECT_EQ((AppPreferences(defaults).*s.read)(), reads.value_or(s.initial));
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, AppPreferenceSwitch,
                         ::testing::Values(Switch{"LorvoEnabled", &AppPreferences::isEnabled,
                                                  &AppPreferences::setEnabled, true},
                                           Switch{"LorvoShowsCheatSheet", &AppPreferences::showsCheatSheet,
                                                  &AppPreferences::setShowsCheatSheet, true},
                                           Switch{"LorvoChecksForUpdates", &AppPreferences::checksForUpdates,
                                                  &AppPreferences::setChecksForUpdates, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.key); });

TEST_F(AppPreferencesTest, WithoutACallbackAChangeIsStillStored) {
    preferences.onChange = nullptr;
    preferences.setEnabled(false);
    EXPECT_FALSE(preferences.isEnabled());
}

} // namespace
} // namespace lorvo
