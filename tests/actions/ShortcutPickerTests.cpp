// SPDX-License-Identifier: MIT
#include "actions/ShortcutPicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

using Kind = ShortcutPickerContent::Kind;
using Texts = ShortcutPickerTexts;

NamedActionTarget shortcut(std::string name, std::string id) { return {std::nullopt, std::move(id), std::move(name)}; }

// The tests use these by position, with 1 as "café order" and 2 as "Caffeinate", and expect them
// shown in this order, so a new or moved entry changes several expectations.
const std::vector<NamedActionTarget> listed = {
    shortcut("Backup photos", "0E5C1F0B-8D3A-4B6E-9C2D-1A2B3C4D5E6F"),
    shortcut("café order", "7A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9"),
    shortcut("Caffeinate", "1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0"),
    shortcut("Start focus", "2C3D4E5F-6071-4283-94A5-B6C7D8E9F0A1"),
};

// The runner as the picker sees it: each load waits until the test answers it.
struct Sheet {
    struct Load {
        bool refresh;
        CancellationToken cancellation;
        std::function<void(ShortcutPicker::ListResult)> completion;
    };

    // The host functions capture this, so a Sheet has to stay where it was built and must not be
    // copied or moved. Loads are only recorded, and the other calls become lines in events, which
    // lets a test check both what happened and in what order.
    Sheet()
        : picker(ShortcutPicker::Host{
              [this](bool refresh, CancellationToken cancellation, auto completion) {
                  loads.push_back({refresh, std::move(cancellation), std::move(completion)});
              },
              [this] { events.push_back("open Shortcuts"); },
              [this](const NamedActionTarget& chosen) { events.push_back("choose " + chosen.name); },
              [this] { events.push_back("dismiss"); },
          }) {}

    // Answers the newest load, so there has to be one, and each can be answered once only because
    // its completion is moved out. Moving it first also matters when the answer starts another
    // load: the push_back could reallocate loads while the completion runs.
    void answer(ShortcutPicker::ListResult result) {
        auto completion = std::move(loads.back().completion);
        completion(std::move(result));
    }
    static ShortcutPicker::ListResult failure(std::string_view message) {
        return std::unexpected(ActionFailure::error(std::string(message)));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        for (const auto& target : picker.filtered()) shown.push_back(target.name);
        return shown;
    }

    // Answered loads stay in here, so a test can still check their refresh flag and their token.
    std::vector<Load> loads;
    std::vector<std::string> events;
    // Declared last, so it is built after the vectors its host functions write to and destroyed
    // before them.
    ShortcutPicker picker;
};

TEST(ShortcutPicker, ShowsTheProgressThenTheListAndFocusesTheSearch) {
    Sheet sheet;
    int changes = 0;
    sheet.picker.onChange = [&] { ++changes; };
    // Loading is shown even before appear, so an unopened picker never claims that there are no
    // Shortcuts.
    EXPECT_EQ(sheet.picker.content().kind, Kind::loading);
    sheet.picker.appear();
    ASSERT_EQ(sheet.loads.size(), 1u);
    // The first load may take the list of the last minute.
    EXPECT_FALSE(sheet.loads[0].refresh);
    EXPECT_FALSE(sheet.picker.canRefresh());
    EXPECT_FALSE(sheet.picker.searchFocused());

    sheet.answer(listed);
    EXPECT_EQ(sheet.picker.content().kind, Kind::list);
    EXPECT_EQ(sheet.names(), (std::vector<std::string>{"Backup photos", "café order", "Caffeinate", "Start focus"}));
    EXPECT_TRUE(sheet.picker.searchFocused());
    EXPECT_TRUE(sheet.picker.canRefresh());
    // A lower bound, so further notifications do no harm.
    EXPECT_GE(changes, 2);
}

TEST(ShortcutPicker, SaysWhyThereIsNothingToPick) {
    struct Case {
        const char* what;
        ShortcutPicker::ListResult result;
        std::string search;
        ShortcutPickerContent content;
    };
    const std::string failed(MacActionError::shortcutsFailed);
    // The rows also fix which state wins. A failure shows even with a search typed, and any search
    // turns an empty list into "no match" instead of "no shortcuts yet". Identifiers are not
    // searched, so the start of one finds nothing.
    const Case cases[] = {
        {"no Shortcuts",
         ShortcutPicker::ListResult{},
         "",
         {Kind::empty, Texts::emptySymbol, "No shortcuts yet",
          "Put a script in Lorvo's Shortcuts folder, then refresh this list."}},
        {"no Shortcuts, searched",
         ShortcutPicker::ListResult{},
         "x",
         {Kind::noMatch, Texts::emptySymbol, "No matching shortcuts", "Try a different name."}},
        {"an identifier only",
         listed,
         "0E5C1F0B",
         {Kind::noMatch, Texts::emptySymbol, "No matching shortcuts", "Try a different name."}},
        {"the tool failed",
         Sheet::failure(failed),
         "",
         {Kind::failure, "exclamationmark.circle", "Couldn’t load shortcuts", failed}},
        {"an unreadable list",
         Sheet::failure(MacActionError::shortcutListUnreadable),
         "Back",
         {Kind::failure, "exclamationmark.circle", "Couldn’t load shortcuts",
          "The shortcut list could not be read. Try refreshing it."}},
    };
    for (const Case& c : cases) {
        Sheet sheet;
        sheet.picker.appear();
        // Set while the load is still running, so the text also has to survive the arrival of the
        // answer.
        sheet.picker.setSearch(c.search);
        sheet.answer(c.result);
        EXPECT_EQ(sheet.picker.content(), c.content) << c.what;
        // Refresh stays available after a failure; Return picks nothing.
        EXPECT_TRUE(sheet.picker.canRefresh()) << c.what;
        EXPECT_FALSE(sheet.picker.chooseFirstMatch()) << c.what;
        EXPECT_TRUE(sheet.events.empty()) << c.what;
    }
}

TEST(ShortcutPicker, RefreshListsAnewClearsTheFailureAndKeepsTheLastGoodList) {
    Sheet sheet;
    sheet.picker.appear();
    sheet.answer(listed);
    sheet.picker.refresh();
    ASSERT_EQ(sheet.loads.size(), 2u);
    EXPECT_TRUE(sheet.loads[1].refresh);
    EXPECT_EQ(sheet.picker.revision(), 1);
    // Not twice while a load runs.
    sheet.picker.refresh();
    EXPECT_EQ(sheet.loads.size(), 2u);

    sheet.answer(Sheet::failure(MacActionError::shortcutsFailed));
    EXPECT_EQ(sheet.picker.content().kind, Kind::failure);
    EXPECT_EQ(sheet.picker.shortcuts(), listed);
    // Return does not pick out of the list the failure hides.
    EXPECT_FALSE(sheet.picker.chooseFirstMatch());

    sheet.picker.refresh();
    EXPECT_EQ(sheet.picker.content().kind, Kind::loading);
    // The old failure is dropped when the refresh starts, not when its answer arrives.
    EXPECT_FALSE(sheet.picker.failure());
    EXPECT_TRUE(sheet.loads[2].refresh);
    sheet.answer(std::vector{listed[2]});
    EXPECT_EQ(sheet.names(), (std::vector<std::string>{"Caffeinate"}));
    // Three loads were answered but the revision is 2: it counts the good lists, and the failure
    // between them left it at 1.
    EXPECT_EQ(sheet.picker.revision(), 2);
}

TEST(ShortcutPicker, ReturnAndRowsChooseOnceThenDismiss) {
    struct Case {
        std::string search;
        std::vector<std::string> shown;
        std::vector<std::string> onReturn;
    };
    // The search text is not trimmed. A single space leaves out "Caffeinate", the one name without
    // a space, and "focus " finds nothing because "Start focus" ends right after the word.
    const Case cases[] = {
        {"", {"Backup photos", "café order", "Caffeinate", "Start focus"}, {"choose Backup photos", "dismiss"}},
        {"CAFE", {"café order"}, {"choose café order", "dismiss"}},
        {"caf", {"café order", "Caffeinate"}, {"choose café order", "dismiss"}},
        {" ", {"Backup photos", "café order", "Start focus"}, {"choose Backup photos", "dismiss"}},
        {"focus ", {}, {}},
        {"7A1B2C3D", {}, {}},
    };
    for (const Case& c : cases) {
        Sheet sheet;
        sheet.picker.appear();
        sheet.answer(listed);
        sheet.picker.setSearch(c.search);
        EXPECT_EQ(sheet.names(), c.shown) << '"' << c.search << '"';
        EXPECT_EQ(sheet.picker.chooseFirstMatch(), !c.shown.empty());
        EXPECT_EQ(sheet.events, c.onReturn) << '"' << c.search << '"';
        // Nothing was chosen in these rows, so the sheet is still open and the checks for a second
        // choice do not apply.
        if (c.onReturn.empty()) continue;
        // Once: the sheet is gone.
        sheet.picker.chooseFirstMatch();
        // Choosing has already dismissed the sheet, so closing it must not add a second "dismiss".
        sheet.picker.close();
        EXPECT_EQ(sheet.events, c.onReturn);
    }

    Sheet sheet;
    sheet.picker.appear();
    sheet.answer(listed);
    // All four names contain an "a", so row 1 of the filtered list is "café order".
    sheet.picker.setSearch("a");
    sheet.picker.choose(1);
    EXPECT_EQ(sheet.events, (std::vector<std::string>{"choose café order", "dismiss"}));
}

TEST(ShortcutPicker, ClosingChoosesNothingAndDropsTheLoad) {
    Sheet sheet;
    sheet.picker.appear();
    sheet.picker.close();
    EXPECT_EQ(sheet.events, (std::vector<std::string>{"dismiss"}));
    EXPECT_TRUE(sheet.loads[0].cancellation.isCancelled());
    // The answer comes after closing. It has to be dropped: no list is stored and the host hears
    // nothing more.
    sheet.answer(listed);
    EXPECT_TRUE(sheet.picker.shortcuts().empty());
    EXPECT_EQ(sheet.events, (std::vector<std::string>{"dismiss"}));

    // A picker that goes away while listing cancels the listing too.
    CancellationToken left;
    {
        Sheet gone;
        gone.picker.appear();
        // The token is copied out because loads goes away with the Sheet at the end of this block,
        // while the copy still reports the cancellation.
        left = gone.loads[0].cancellation;
    }
    EXPECT_TRUE(left.isCancelled());
}

TEST(ShortcutPicker, AnAnswerAlreadyAtHandArrivesBeforeAppearReturns) {
    std::vector<std::string> events;
    // This host calls the completion from inside the load call itself. The last two functions are
    // null, which is enough here because the test neither chooses nor closes.
    ShortcutPicker picker(ShortcutPicker::Host{
        [](bool, CancellationToken, auto completion) { completion(listed); },
        [&] { events.push_back("open Shortcuts"); },
        nullptr,
        nullptr,
    });
    picker.appear();
    EXPECT_EQ(picker.content().kind, Kind::list);
    // The picker has to mark itself as loading before it calls the host. Marked afterwards, it
    // would stay loading for good, as the only answer has already come.
    EXPECT_FALSE(picker.isLoading());
    picker.openShortcutsApp();
    EXPECT_EQ(events, (std::vector<std::string>{"open Shortcuts"}));
}

} // namespace
} // namespace lorvo
