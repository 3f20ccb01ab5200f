// SPDX-License-Identifier: MIT
#include "actions/NameSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

TEST(NameSearch, KeepsTheNamesThatContainTheSearchWithCaseAndAccentsAside) {
    const std::vector<std::string_view> names = {
        "Café au lait",
        "CAFE RACER",
        "Mail",
        "Send mail",
        "Résumé",
        "Backup",
        "Straße",
        "FIle",
        // Written decomposed: "e" followed by a combining acute accent.
        "Cafe\xCC\x81 decomposed",
    };
    NameSearch search;
    search.setNames(names);
    struct Case {
        std::string search;
        std::vector<std::size_t> kept;
    };
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"cafe", {0, 1, 8}},
        {"CAFÉ", {0, 1, 8}},
        {"café", {0, 1, 8}},
        {"MAIL", {2, 3}},
        {"resume", {4}},
        // Not trimmed: a space is a character like any other.
        {" ", {0, 1, 3, 8}},
        {"mail ", {}},
        {" mail", {3}},
        {"straße", {6}},
        {"zebra", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search.matches(c.search), c.kept) << '"' << c.search << '"';
}

TEST(NameSearch, FoldsToOneFormWhateverTheInputForm) {
    EXPECT_EQ(foldedForSearch("Café"), u"cafe");
    EXPECT_EQ(foldedForSearch("Cafe\xCC\x81"), u"cafe");
    EXPECT_EQ(foldedForSearch("ÅNGSTRÖM"), u"angstrom");
    // Outside the basic plane, kept whole.
    EXPECT_EQ(foldedForSearch("\xF0\x9F\x8E\xB5 Music"), u"\U0001F3B5 music");
    EXPECT_EQ(foldedForSearch(""), u"");
}

} // namespace
} // namespace lorvo
