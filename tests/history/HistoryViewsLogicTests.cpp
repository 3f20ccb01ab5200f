// SPDX-License-Identifier: MIT
#include "HistoryTestSupport.h"
#include "history/HistoryMainColumn.h"
#include "history/HistoryVersionList.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using Selection = ProfileHistoryBrowser::Selection;

class HistoryListTest : public ::testing::Test {
protected:
    // The clock stands at noon on March 5, which decides which entries fall under "Today" and
    // "Yesterday".
    BrowserHarness harness{utc(2024, 3, 5, 12)};
    // Declared ahead of the entries because their initialisers copy it, and members are
    // initialised in declaration order.
    Profile current = workProfile();
    ProfileHistoryEntry same = entryOf(current, utc(2024, 3, 5, 9, 5, 3));
    // Lies one second before the entry below, but on the other side of midnight, so the two must
    // land in different day sections.
    ProfileHistoryEntry beforeMidnight = entryOf(withKey(current, 1, "a"), utc(2024, 3, 4, 23, 59, 59));
    ProfileHistoryEntry afterMidnight = entryOf(renamed(current, "Old"), utc(2024, 3, 5, 0, 0, 0));
    // Differs by a key and by the name, to produce the summary that counts both kinds.
    ProfileHistoryEntry older = entryOf(withKey(renamed(current, "Old"), 2, "b"), utc(2024, 3, 1, 15, 30));
    // Deliberately not in time order: the version from March 4 comes first, so a list that kept
    // the given order would fail the grouping test.
    std::vector<ProfileHistoryEntry> history{beforeMidnight, same, afterMidnight, older};
};

TEST_F(HistoryListTest, RowsAreGroupedByDayWithTheirTimesSummariesAndIcons) {
    const HistoryVersionList list = HistoryVersionList::of(harness.open(current, history));
    EXPECT_EQ(list.profileLine, "Work");
    EXPECT_EQ(list.currentRow.title, "Current profile");
    EXPECT_EQ(list.currentRow.subtitle, "Latest changes");
    EXPECT_EQ(list.currentRow.symbol, "keyboard");
    EXPECT_EQ(list.currentRow.tooltip, "");
    // Opening selects the newest saved version, not the current profile, when the history has
    // entries.
    EXPECT_FALSE(list.currentRow.isSelected);

    ASSERT_EQ(list.sections.size(), 3u);
    EXPECT_EQ(list.sections[0].title, "Today");
    EXPECT_EQ(list.sections[1].title, "Yesterday");
    EXPECT_EQ(list.sections[2].title, "Mar 1, 2024");
    // The title holds only the time because the section already names the day, while the tooltip
    // spells out the full date and repeats the summary. The first row is the newest version, so
    // opening has both selected and focused it.
    const std::vector<HistoryRow> today{
        {Selection::saved(same.id), "checkmark.circle", "9:05:03 AM", "Matches current profile",
         "Tuesday, March 5, 2024 at 9:05:03 AM · Matches current profile", true, true},
        {Selection::saved(afterMidnight.id), "clock", "12:00:00 AM", "1 setting differs from current",
         "Tuesday, March 5, 2024 at 12:00:00 AM · 1 setting differs from current", false, false},
    };
    EXPECT_EQ(list.sections[0].rows, today);
    ASSERT_EQ(list.sections[1].rows.size(), 1u);
    EXPECT_EQ(list.sections[1].rows[0].title, "11:59:59 PM");
    EXPECT_EQ(list.sections[1].rows[0].subtitle, "1 key differs from current");
    EXPECT_EQ(list.sections[2].rows[0].subtitle, "1 key · 1 setting differs");

    // The rows as drawn must be the current profile followed by the browser's entries, newest
    // first. Arrow keys step through that sequence, so a different drawing order would make the
    // selection jump.
    std::vector<Selection> order;
    for (const HistoryRow* row : list.rows()) order.push_back(row->value);
    std::vector<Selection> expected{Selection::current()};
    for (const ProfileHistoryEntry& entry : harness.browser->entries()) expected.push_back(Selection::saved(entry.id));
    EXPECT_EQ(order, expected) << "drawn order is the arrow keys' order";
}

TEST_F(HistoryListTest, SelectionAndFocusAreMarkedIndependently) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    browser.select(Selection::current());
    // Focus goes to a different row than the selected one, so neither mark can be derived from the
    // other.
    browser.setFocusedVersion(Selection::saved(older.id));
    const HistoryVersionList list = HistoryVersionList::of(browser);
    EXPECT_TRUE(list.currentRow.isSelected);
    EXPECT_FALSE(list.currentRow.isFocused);
    const HistoryRow& last = list.sections[2].rows[0];
    EXPECT_FALSE(last.isSelected);
    EXPECT_TRUE(last.isFocused);
}

TEST_F(HistoryListTest, WithTheProfileGoneEveryRowIsASavedVersion) {
    // Without a profile there is nothing to compare with. Even the version called same, which
    // otherwise shows a checkmark, falls back to the clock and the neutral subtitle.
    const HistoryVersionList list = HistoryVersionList::of(harness.open(std::nullopt, history));
    EXPECT_EQ(list.profileLine, "Profile unavailable");
    for (const HistoryRow* row : list.rows()) {
        if (row->value.isCurrent()) continue;
        EXPECT_EQ(row->subtitle, "Saved version");
        EXPECT_EQ(row->symbol, "clock");
    }
}

TEST_F(HistoryListTest, AnEmptyHistoryListsOnlyTheCurrentProfile) {
    const HistoryVersionList list = HistoryVersionList::of(harness.open(current, std::vector<ProfileHistoryEntry>{}));
    EXPECT_TRUE(list.sections.empty());
    // With no saved version to prefer, selection and focus both start on the current profile.
    EXPECT_TRUE(list.currentRow.isSelected);
    EXPECT_TRUE(list.currentRow.isFocused);
}

TEST_F(HistoryListTest, TheMainColumnShowsTheFirstContentStateThatApplies) {
    struct Case {
        const char* name;
        bool hasProfile;
        std::optional<std::vector<ProfileHistoryEntry>> history; // none: unreadable
        HistoryContent content;
    };
    // The first two cases have a second reason to show something else, and the missing profile
    // wins over both. An unreadable history is also kept apart from an empty one, which has its
    // own message.
    const Case cases[] = {
        {"profile gone, history unreadable", false, std::nullopt, HistoryContent::profileMissing},
        {"profile gone, versions", false, history, HistoryContent::profileMissing},
        {"history unreadable", true, std::nullopt, HistoryContent::historyUnreadable},
        {"no versions", true, std::vector<ProfileHistoryEntry>{}, HistoryContent::noVersions},
        {"versions", true, history, HistoryContent::versions},
    };
    for (const Case& c : cases) {
        // An absent vector becomes the error value, so the empty vector remains free to mean a
        // history that was read and holds nothing.
        const ProfileHistory given = c.history ? ProfileHistory(*c.history) : unreadableHistory();
        ProfileHistoryBrowser& browser = harness.open(c.hasProfile ? std::optional(current) : std::nullopt, given);
        EXPECT_EQ(HistoryMainColumn::of(browser).content, c.content) << c.name;
    }

    const HistoryContentMessage unreadable = HistoryMainColumn::message(HistoryContent::historyUnreadable);
    EXPECT_EQ(unreadable.title, "History could not be read");
    EXPECT_TRUE(unreadable.hasHelpLink);
    EXPECT_FALSE(HistoryMainColumn::message(HistoryContent::profileMissing).hasHelpLink);
    EXPECT_EQ(HistoryMainColumn::message(HistoryContent::noVersions).message,
              "As you edit this profile, Lorvo keeps earlier versions here. Return to your profile to make your first "
              "change.");
}

TEST_F(HistoryListTest, TheHeaderAndRestoreBarFollowTheSelectedVersion) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    // The version was saved at 9:05:03. The header drops the seconds that the list rows show.
    EXPECT_EQ(HistoryMainColumn::of(browser),
              (HistoryMainColumn{"Mar 5, 2024 at 9:05 AM", "Saved version · Read only", HistoryContent::versions}));
    EXPECT_EQ(HistoryRestoreBar::of(browser),
              (HistoryRestoreBar{"Current version saved before restoring.", "clock.arrow.circlepath", false}))
        << "the newest version matches the current profile";

    browser.select(Selection::saved(older.id));
    // This version differs from the profile in a key and the name, so restoring it would have an
    // effect and the button is on.
    EXPECT_TRUE(HistoryRestoreBar::of(browser).restoreEnabled);

    browser.select(Selection::current());
    EXPECT_EQ(HistoryMainColumn::of(browser),
              (HistoryMainColumn{"Current profile", "Your latest configuration", HistoryContent::versions}));
    // The current profile is not a saved version, so there is nothing to restore.
    EXPECT_FALSE(HistoryRestoreBar::of(browser).restoreEnabled);

    // A random id belongs to no entry. The header then describes the current profile instead of
    // failing on the lookup.
    browser.select(Selection::saved(UUID::random()));
    EXPECT_EQ(HistoryMainColumn::of(browser).title, "Current profile") << "a vanished version";

    browser.select(Selection::saved(older.id));
    browser.requestRestore();
    browser.confirmRestore();
    // The success text is posted to the main loop, so the bar shows it only after the loop has
    // run. The restore has by then moved the selection to the current profile, which is why the
    // button is off.
    harness.loop.runUntilIdle();
    EXPECT_EQ(HistoryRestoreBar::of(browser),
              (HistoryRestoreBar{"Version restored. Previous version saved in History.", "checkmark.circle", false}));
}

TEST(HistoryRowLook, SelectionTintsAndFillsAndFocusRingsIndependently) {
    struct Case {
        bool selected;
        bool focused;
        ColorUse tint;
        ColorUse fill;
        StrokeUse ring;
    };
    // All four combinations are listed: tint and fill depend on the selection alone, the ring on
    // the focus alone, and empty braces stand for no fill or no ring.
    const Case cases[] = {
        {false, false, use(Palette::inkSecondary), {}, {}},
        {true, false, use(Palette::accent), use(Palette::selection), {}},
        {false, true, use(Palette::inkSecondary), {}, {use(Palette::accent, 0.7), 1}},
        {true, true, use(Palette::accent), use(Palette::selection), {use(Palette::accent, 0.7), 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HistoryRowLook::of(c.selected, c.focused), (HistoryRowLook{c.tint, c.fill, c.ring}))
            << c.selected << c.focused;
    }
}

TEST(HistoryHelpAddress, OnlyWebAddressesWithAHostAreOffered) {
    EXPECT_EQ(historyHelpAddress("https://lorvo.app/issues"), "https://lorvo.app/issues");
    // The scheme is matched without regard to case, and the address comes back as written, not in
    // lower case.
    EXPECT_EQ(historyHelpAddress("HTTP://example.org"), "HTTP://example.org");
    // Covers the separate grounds for refusal: empty text, a scheme other than http or https, a
    // web scheme with no host before the path, and a space inside the address.
    for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)", "https://", "https:///path",
                                "mailto:support@lorvo.app", "https://lorvo.app/a b"}) {
        EXPECT_EQ(historyHelpAddress(refused), std::nullopt) << refused;
    }
}

} // namespace
} // namespace lorvo::testing
