// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopReduceMotionSetting.h"
#include "platform/linux/SpawnToolRunner.h"
#include "platform/linux/XkbKeyboardLayouts.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/ManualScheduler.h"

#include <poll.h>
#include <xcb/xcb.h>
// The XKB protocol header names a field `explicit`, which C++ reserves.
#define explicit explicitComponents
#include <xcb/xkb.h>
#undef explicit

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace lorvo {
namespace {

// Checks the keyboard layouts and the reduce-motion setting as a Linux desktop provides them. The
// layout tests go from configuration text and key codes to translated characters, mostly from
// given layout names; one connects to a real X server and feeds its events through a manually
// driven scheduler. The motion tests build XSETTINGS property bytes with a small writer and give
// them to the reader, then test the setting itself with callbacks in place of its two sources and
// its clock.
TEST(XkbKeyboardLayoutsTests, TheKeyboardConfigurationFileGivesTheNames) {
    const auto names = parseKeyboardConfiguration(R"(# KEYBOARD CONFIGURATION FILE
XKBMODEL="jp106"
XKBLAYOUT="jp,us"
  XKBVARIANT = ",intl"
XKBOPTIONS='grp:alt_shift_toggle'
BACKSPACE="guess"
not a setting
)");
    // The first field stays empty because the text has no line for it. Either kind of quote and
    // the spaces around a key are removed, and lines without a known key are skipped. The leading
    // comma in ",intl" must survive: it leaves jp without a variant and gives intl to us.
    EXPECT_EQ(names, (XkbNames{"", "jp106", "jp,us", ",intl", "grp:alt_shift_toggle"}));
    EXPECT_EQ(parseKeyboardConfiguration(""), XkbNames{});
}

TEST(XkbKeyboardLayoutsTests, JapaneseModelsAreKnown) {
    for (const char* model : {"jp106", "jp", "pc98"}) EXPECT_TRUE(isJapaneseModel(model)) << model;
    // The last name shows that beginning with "jp" or "ja" is not what counts; an empty model is
    // not Japanese either.
    for (const char* model : {"pc105", "", "pc104", "japan"}) EXPECT_FALSE(isJapaneseModel(model)) << model;
}

TEST(XkbKeyboardLayoutsTests, TheSectionAndGraveKeysSwapPlacesOnIsoKeyboards) {
    using Shape = PhysicalKeyboardLayout;
    constexpr std::uint16_t grave = 50, section = 10, a = 0, yen = 93, underscore = 94, unknown = 0x7F;
    EXPECT_EQ(evdevCode(grave, Shape::ansi), 41);
    EXPECT_EQ(evdevCode(section, Shape::ansi), 86);
    // On iso the two results trade places: 41 and 86 become 86 and 41.
    EXPECT_EQ(evdevCode(grave, Shape::iso), 86);
    EXPECT_EQ(evdevCode(section, Shape::iso), 41);
    // An unknown shape is handled like ansi.
    EXPECT_EQ(evdevCode(grave, Shape::unknown), 41);
    // A key outside the swapped pair keeps its code on iso.
    EXPECT_EQ(evdevCode(a, Shape::iso), 30);
    EXPECT_EQ(evdevCode(yen, Shape::jis), 124);
    EXPECT_EQ(evdevCode(underscore, Shape::jis), 89);
    // A key without a counterpart gives no value rather than a made-up code.
    EXPECT_EQ(evdevCode(unknown, Shape::ansi), std::nullopt);
}

TEST(XkbKeyboardLayoutsTests, TranslationsComeFromTheSelectedGroup) {
    // The two comma-separated layouts become groups 0 and 1, and group 0 is selected at the start.
    XkbKeyboardLayouts layouts({"evdev", "pc105", "us,ru", "", ""}, nullptr);
    EXPECT_EQ(layouts.groupCount(), 2u);
    int changes = 0;
    layouts.onLayoutChanged = [&] { ++changes; };
    // Asks for the current layout on each call, so the answer follows a group selected in between.
    const auto q = [&](KeyTranslationState state) { return layouts.currentLayout()->translate(12, state, 40); };
    EXPECT_EQ(q(KeyTranslationState::plain), "q");
    layouts.selectGroup(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(q(KeyTranslationState::plain), "й");
    EXPECT_EQ(q(KeyTranslationState::shift), "Й");
    // With the command state the key gives the Latin letter although the Russian group is
    // selected, so shortcuts work in either group.
    EXPECT_EQ(q(KeyTranslationState::command), "q");
    layouts.selectGroup(1); // no change, no report
    layouts.selectGroup(7); // no such group
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(layouts.currentLayout()->translate(0x7F, KeyTranslationState::plain, 40), std::nullopt);
}

// The descriptor the layouts watch on the scheduler.
int watchedDescriptor(const ManualScheduler& scheduler) {
    // The layouts do not tell which descriptor they watch, so each number is tried against the
    // scheduler's watchers.
    for (int fd = 0; fd < 1024; ++fd) {
        if (scheduler.readableWatchers(fd) > 0) return fd;
    }
    // The caller must check for this value before polling.
    return -1;
}

// Waits up to two seconds for the X server's events and hands them over.
void deliverEvents(ManualScheduler& scheduler, int fd) {
    // Handles one batch at most. On a timeout nothing is signalled but the scheduler still runs,
    // so a caller's loop of five tries waits about ten seconds at worst.
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 2000) > 0) scheduler.signalReadable(fd);
    scheduler.runUntilIdle();
}

// Runs under xvfb-run (its own CTest entry); skipped without a display.
TEST(XkbKeyboardLayoutsX11Tests, TheServersKeymapAndItsLayoutSwitchesAreFollowed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    SpawnToolRunner tools;
    const auto setLayouts = [&](const char* layouts) {
        const auto result = tools.run("/usr/bin/setxkbmap", {"-layout", layouts}, ToolOutput::discard);
        // A failed ASSERT leaves only this lambda, not the test, and it needs the lambda to return
        // nothing.
        ASSERT_TRUE(result && result->exitStatus == 0) << layouts;
    };
    ManualScheduler scheduler;
    auto log = std::make_shared<InMemoryLog>();
    // Connected first: an X server resets its keymap when its last client leaves.
    auto layouts = XkbKeyboardLayouts::connect(scheduler, log);
    ASSERT_TRUE(layouts);
    const int fd = watchedDescriptor(scheduler);
    ASSERT_GE(fd, 0);
    int changes = 0;
    layouts->onLayoutChanged = [&] { ++changes; };

    setLayouts("de");
    // The server may report one switch in several batches, so events are delivered until the names
    // match or five tries are used up.
    for (int tries = 0; tries < 5 && layouts->names().layout != "de"; ++tries) deliverEvents(scheduler, fd);
    // How many reports one setxkbmap run causes is not fixed, so only a lower bound is checked.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(layouts->names().layout, "de");
    EXPECT_EQ(layouts->currentLayout()->translate(16, KeyTranslationState::plain, 40), "z"); // QWERTZ

    setLayouts("us,ru");
    // Waits for the group count, since "us,ru" is complete only when both groups are there.
    for (int tries = 0; tries < 5 && layouts->groupCount() != 2; ++tries) deliverEvents(scheduler, fd);
    EXPECT_GE(changes, 1);
    ASSERT_EQ(layouts->groupCount(), 2u);
    EXPECT_EQ(layouts->currentLayout()->translate(12, KeyTranslationState::plain, 40), "q");

    // The user switches to the second layout: lock group 1 as a layout switcher does.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    // XKB expects a client to announce itself before its other requests. Waiting for the reply
    // also makes sure the server has handled it; the content is not needed.
    xcb_xkb_use_extension_reply_t* use =
        xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr);
    // The reply is allocated by XCB and belongs to the caller; freeing a null one does nothing.
    std::free(use);
    // The first two zeros leave the modifier locks alone, the two ones say that a group is to be
    // locked and which, and the last three latch nothing.
    xcb_xkb_latch_lock_state(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, 1, 0, 0, 0);
    // XCB buffers requests; without the flush the server would not see the lock and the loop below
    // would run out.
    xcb_flush(connection);
    // Reset before any events are delivered, so the count covers the lock. The callback runs on
    // this thread, while events are handed over.
    changes = 0;
    for (int tries = 0; tries < 5 && changes == 0; ++tries) deliverEvents(scheduler, fd);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(layouts->currentLayout()->translate(12, KeyTranslationState::plain, 40), "й");
    EXPECT_EQ(layouts->currentLayout()->translate(12, KeyTranslationState::command, 40), "q");
    xcb_disconnect(connection);
    // Following the server must work without a single log entry.
    EXPECT_TRUE(log->all().empty());
}

// An XSETTINGS property value, little-endian, as a settings manager writes it.
class XSettingsBytes {
public:
    // The count is written as given and not compared with the settings added later, which lets a
    // test claim more than the data holds. An order other than 1 writes little-endian numbers.
    explicit XSettingsBytes(std::uint32_t count, std::uint8_t order = 0) : bigEndian_(order == 1) {
        // The byte order mark and three bytes of padding, then the property's serial and the
        // number of settings.
        bytes_ = {order, 0, 0, 0};
        card(7, 4);
        card(count, 4);
    }
    XSettingsBytes& integer(const std::string& name, std::int32_t value) {
        header(0, name);
        // The cast keeps the bit pattern, so a negative value is written in two's complement.
        card(static_cast<std::uint32_t>(value), 4);
        return *this;
    }
    XSettingsBytes& string(const std::string& name, const std::string& value) {
        header(1, name);
        // The length counts the text without its padding: "Adwaita" is written as 7 and then takes
        // 8 bytes.
        card(static_cast<std::uint32_t>(value.size()), 4);
        text(value);
        return *this;
    }
    XSettingsBytes& color(const std::string& name) {
        header(2, name);
        // Four channels of two bytes each; eight bytes keep the data aligned without padding.
        for (int i = 0; i < 8; ++i) bytes_.push_back(0xFF);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return bytes_; }

private:
    // The common start of a setting: type, one unused byte, the name's length in two bytes, the
    // padded name and a serial. The types are 0 for an integer, 1 for a string and 2 for a color.
    void header(std::uint8_t type, const std::string& name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        card(static_cast<std::uint32_t>(name.size()), 2);
        text(name);
        card(3, 4); // last-change serial
    }
    void card(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            // For the value 13 in two bytes the shifts are 0 and 8 in little-endian, giving 0D 00,
            // and 8 and 0 in big-endian, giving 00 0D.
            const int shift = 8 * (bigEndian_ ? size - 1 - i : i);
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    // Pads the whole buffer to a multiple of four. That equals padding the text, because each text
    // starts at such a multiple: the 13 bytes of "Net/ThemeName" get three zeros.
    void text(const std::string& value) {
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    }
    bool bigEndian_;
    std::vector<std::uint8_t> bytes_;
};

TEST(DesktopReduceMotionSettingTests, TheXSettingsValueIsFoundAmongTheOthers) {
    // The setting looked for first stands last, so the reader must step over a string, a color and
    // another integer with the right lengths.
    const auto settings = XSettingsBytes(4)
                              .string("Net/ThemeName", "Adwaita")
                              .color("Gtk/Color")
                              .integer("Gtk/CursorThemeSize", 24)
                              .integer("Gtk/EnableAnimations", 0)
                              .bytes();
    EXPECT_EQ(xsettingsInteger(settings, "Gtk/EnableAnimations"), 0);
    EXPECT_EQ(xsettingsInteger(settings, "Gtk/CursorThemeSize"), 24);
    EXPECT_EQ(xsettingsInteger(settings, "Net/ThemeName"), std::nullopt); // a string, not an integer
    EXPECT_EQ(xsettingsInteger(settings, "Gtk/Missing"), std::nullopt);

    const auto bigEndian = XSettingsBytes(1, 1).integer("Gtk/EnableAnimations", 1).bytes();
    EXPECT_EQ(xsettingsInteger(bigEndian, "Gtk/EnableAnimations"), 1);
}

TEST(DesktopReduceMotionSettingTests, MalformedXSettingsDataSaysNothing) {
    const auto whole = XSettingsBytes(2).string("Net/ThemeName", "Adwaita").integer("Gtk/EnableAnimations", 0).bytes();
    // Tries each shorter length, from empty to one byte missing. The wanted integer stands at the
    // very end, so no cut leaves it whole.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(xsettingsInteger(cut, "Gtk/EnableAnimations"), std::nullopt) << length;
    }
    auto wrongOrder = whole;
    // Neither of the two byte orders, so no number in the data can be read.
    wrongOrder[0] = 7;
    EXPECT_EQ(xsettingsInteger(wrongOrder, "Gtk/EnableAnimations"), std::nullopt);
    const auto tooMany = XSettingsBytes(5).integer("Other", 1).bytes(); // claims more than it holds
    EXPECT_EQ(xsettingsInteger(tooMany, "Gtk/EnableAnimations"), std::nullopt);
}

// The sources say whether animations are enabled, the setting whether to reduce motion, so an
// answer is inverted. In the first row the first source says false and wins over the second, which
// gives true.
TEST(DesktopReduceMotionSettingTests, XSettingsWinOverGnomeAndUnknownMeansAnimate) {
    struct Case {
        std::optional<bool> xsettings;
        std::optional<bool> gnome;
        bool reduceMotion;
    };
    const Case cases[] = {
        {false, true, true},
        {true, false, false},
        {std::nullopt, false, true},
        {std::nullopt, true, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto now = std::chrono::steady_clock::time_point{};
        // The arguments are the XSETTINGS source, the GNOME source and the clock. They refer to
        // locals of this loop pass, which the setting does not outlive.
        DesktopReduceMotionSetting setting([&] { return c.xsettings; }, [&] { return c.gnome; }, [&] { return now; });
        EXPECT_EQ(setting.isOn(), c.reduceMotion);
    }
}

TEST(DesktopReduceMotionSettingTests, AnAnswerIsKeptForASecond) {
    std::optional<bool> enabled = true;
    int asked = 0;
    auto now = std::chrono::steady_clock::time_point{};
    // The second source is left empty, which works here because the first one has an answer each
    // time.
    DesktopReduceMotionSetting setting(
        [&] {
            ++asked;
            return enabled;
        },
        {}, [&] { return now; });
    EXPECT_FALSE(setting.isOn());
    enabled = false;
    now += std::chrono::milliseconds(500);
    // The source has changed, but the answer is only 500 ms old and is given again without asking.
    EXPECT_FALSE(setting.isOn());
    EXPECT_EQ(asked, 1);
    // Now 1100 ms after the first answer, past the second for which it is kept.
    now += std::chrono::milliseconds(600);
    EXPECT_TRUE(setting.isOn());
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace lorvo
