// SPDX-License-Identifier: MIT
#include "platform/DesktopEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using Arguments = std::vector<std::string>;

// Checks the parser for desktop entry text and what can be read from a parsed entry: plain and
// localized strings, lists, truth values and the command to run. Most tests are tables of inputs
// and expected results. They pass their key lines through a helper that puts the group header in
// front, so a value travels through the parser and its escapes before a reader sees it. Text the
// parser refuses is tested on the parser directly.
DesktopEntry entryWith(const std::string& lines) {
    auto entry = DesktopEntry::parse("[Desktop Entry]\nType=Application\n" + lines);
    // The message is evaluated only when the check fails, so error() is not called on a parsed
    // entry.
    EXPECT_TRUE(entry) << entry.error();
    // After a failed parse the caller still gets an entry, one without keys, so its remaining
    // checks run instead of dereferencing an error. This relies on a bare header being accepted.
    return entry ? *entry : *DesktopEntry::parse("[Desktop Entry]\n");
}

TEST(DesktopEntry, ReadsTheMainGroupAndRefusesMalformedText) {
    // Mixes both kinds of line ending, spaces around the equals sign and a later group with a Name
    // of its own, which must not replace the first.
    const auto entry = DesktopEntry::parse("# A comment\n\n[Desktop Entry]\r\nName = Files \nName[de]=Dateien\n"
                                           "Comment=Browse\\sfiles\\n\\\\\n[Desktop Action New]\nName=New window\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->string("Name"), "Files");
    // After the C++ escapes the value reads \s, \n and two backslashes; the parser turns them into
    // a space, a line break and one backslash.
    EXPECT_EQ(entry->string("Comment"), "Browse files\n\\");
    EXPECT_EQ(entry->string("Missing"), std::nullopt);

    const char* malformed[] = {
        "[Desktop Entry]\nName\n",               // neither group nor pair
        "[Desktop Action x]\n[Desktop Entry]\n", // another group first
        "Name=Files\n",                          // a pair before any group
        "[Desktop Entry\nName=Files\n",          // unclosed header
        "[Desktop Entry]\nNa_me=Files\n",        // a key with a character keys cannot have
        "[Desktop Entry]\nName=\xff\n",          // not UTF-8
        "",                                      // no group at all
    };
    for (const char* text : malformed) EXPECT_FALSE(DesktopEntry::parse(text)) << text;
}

TEST(DesktopEntry, LocalizedValueFallsBackFromTheMostSpecificLocale) {
    const DesktopEntry entry = entryWith("Name=Files\nName[de]=Dateien\nName[de_CH]=Dateien CH\n"
                                         "Name[sr@latin]=Datoteke\n");
    struct Case {
        const char* locale;
        const char* name;
    };
    // The encoding and an unmatched modifier are ignored: de_AT.UTF-8@euro has no key for de_AT
    // and ends at de. With sr_RS@latin the country is dropped and the modifier kept, which reaches
    // sr@latin. Locales with no matching key get the plain name.
    const Case cases[] = {
        {"de_CH.UTF-8", "Dateien CH"},
        {"de_AT.UTF-8@euro", "Dateien"},
        {"de", "Dateien"},
        {"sr_RS@latin", "Datoteke"},
        {"fr_FR.UTF-8", "Files"},
        {"C", "Files"},
        {"", "Files"},
    };
    for (const Case& c : cases) EXPECT_EQ(entry.localized("Name", c.locale), c.name) << c.locale;
}

TEST(DesktopEntry, ListsAreSplitAtUnescapedSemicolons) {
    // The semicolon that ends OnlyShowIn adds no empty item, and the last item of Categories
    // counts without one. The text holds A\;B, which stays a single item.
    const DesktopEntry entry = entryWith("OnlyShowIn=GNOME;XFCE;\nCategories=A\\;B;C\n");
    EXPECT_EQ(entry.list("OnlyShowIn"), (Arguments{"GNOME", "XFCE"}));
    EXPECT_EQ(entry.list("Categories"), (Arguments{"A;B", "C"}));
    EXPECT_TRUE(entry.list("NotShowIn").empty());
}

TEST(DesktopEntry, IsTruthyTakesOneTrueAndYesInAnyCase) {
    struct Case {
        std::optional<std::string_view> value;
        bool truthy;
    };
    // The value is not trimmed, so " yes" is false, and an absent value is false as well.
    const Case cases[] = {
        {"1", true},  {"true", true},        {"True", true},   {"YES", true},   {"yes", true},
        {"0", false}, {"no", false},         {"on", false},    {" yes", false}, {"", false},
        {"2", false}, {std::nullopt, false}, {"truee", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopEntry::isTruthy(c.value), c.truthy) << c.value.value_or("(none)");
}

TEST(DesktopEntry, CommandIsAnArgumentVectorWithoutFieldCodes) {
    struct Case {
        const char* exec;
        std::optional<Arguments> command;
    };
    // A field code that is a whole argument disappears, while one inside an argument leaves the
    // rest, as in --file= from --file=%f. A doubled percent sign gives one. An empty quoted
    // argument is kept, except as the program name, where it makes the command invalid. An unknown
    // code, a lone percent sign or an open quote refuses the whole command.
    const Case cases[] = {
        {"gedit %U", Arguments{"gedit"}},
        {"/usr/bin/app --new-window %u", Arguments{"/usr/bin/app", "--new-window"}},
        {"\"/opt/My App/run\" -x", Arguments{"/opt/My App/run", "-x"}},
        // The string escape of the value, then the quoting rules of the command.
        {"sh -c \"echo \\\\$HOME\"", Arguments{"sh", "-c", "echo $HOME"}},
        {"app \"\" next", Arguments{"app", "", "next"}},
        {"app 100%%", Arguments{"app", "100%"}},
        {"app --icon %i %c %k", Arguments{"app", "--icon"}},
        {"app --file=%f", Arguments{"app", "--file="}},
        {"app \"unbalanced", std::nullopt},
        {"app %z", std::nullopt},
        {"app %", std::nullopt},
        {"%U", std::nullopt},
        {"   ", std::nullopt},
        {"\"\" x", std::nullopt},
    };
    for (const Case& c : cases) {
        // Exec is unescaped twice. For the sh row the text holds \\$HOME, the value \$HOME and the
        // argument $HOME, which is not expanded.
        EXPECT_EQ(entryWith(std::string("Exec=") + c.exec + "\n").command(), c.command) << c.exec;
    }
    // A missing Exec key gives no command, just as a blank one does.
    EXPECT_EQ(entryWith("").command(), std::nullopt);
}

} // namespace
} // namespace lorvo
