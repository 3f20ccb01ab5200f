#include "platform/linux/DesktopReduceMotionSetting.h"
#include "platform/linux/XkbKeyboardLayouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lorvo {
namespace {

TEST(XkbKeyboardLayoutsTests, TheKeyboardConfigurationFileGivesTheNames) {
    const auto names = parseKeyboardConfiguration(R"(# KEYBOARD CONFIGURATION FILE
XKBMODEL="jp106"
XKBLAYOUT="jp,us"
  XKBVARIANT = ",intl"
XKBOPTIONS='grp:alt_shift_toggle'
BACKSPACE="guess"
not a setting
)");
    EXPECT_EQ(names, (XkbNames{"", "jp106", "jp,us", ",intl", "grp:alt_shift_toggle"}));
    EXPECT_EQ(parseKeyboardConfiguration(""), XkbNames{});
}

TEST(XkbKeyboardLayoutsTests, JapaneseModelsAreKnown) {
    for (const char* model : {"jp106", "jp", "pc98"}) EXPECT_TRUE(isJapaneseModel(model)) << model;
    for (const char* model : {"pc105", "", "pc104", "japan"}) EXPECT_FALSE(isJapaneseModel(model)) << model;
}

TEST(XkbKeyboardLayoutsTests, TheSectionAndGraveKeysSwapPlacesOnIsoKeyboards) {
    using Shape = PhysicalKeyboardLayout;
    constexpr std::uint16_t grave = 50, section = 10, a = 0, yen = 93, underscore = 94, returnKey = 36;
    EXPECT_EQ(evdevCode(grave, Shape::ansi), 41);
    EXPECT_EQ(evdevCode(section, Shape::ansi), 86);
    EXPECT_EQ(evdevCode(grave, Shape::iso), 86);
    EXPECT_EQ(evdevCode(section, Shape::iso), 41);
    EXPECT_EQ(evdevCode(grave, Shape::unknown), 41);
    EXPECT_EQ(evdevCode(a, Shape::iso), 30);
    EXPECT_EQ(evdevCode(yen, Shape::jis), 124);
    EXPECT_EQ(evdevCode(underscore, Shape::jis), 89);
    EXPECT_EQ(evdevCode(returnKey, Shape::ansi), std::nullopt); // no legend key
}

TEST(XkbKeyboardLayoutsTests, TranslationsComeFromTheSelectedGroup) {
    XkbKeyboardLayouts layouts({"evdev", "pc105", "us,ru", "", ""}, nullptr);
    EXPECT_EQ(layouts.groupCount(), 2u);
    int changes = 0;
    layouts.onLayoutChanged = [&] { ++changes; };
    const auto q = [&](KeyTranslationState state) { return layouts.currentLayout()->translate(12, state, 40); };
    EXPECT_EQ(q(KeyTranslationState::plain), "q");
    layouts.selectGroup(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(q(KeyTranslationState::plain), "й");
    EXPECT_EQ(q(KeyTranslationState::shift), "Й");
    EXPECT_EQ(q(KeyTranslationState::command), "q");
    layouts.selectGroup(1); // no change, no report
    layouts.selectGroup(7); // no such group
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(layouts.currentLayout()->translate(36, KeyTranslationState::plain, 40), std::nullopt);
}

// An XSETTINGS property value, little-endian, as a settings manager writes it.
class XSettingsBytes {
public:
    explicit XSettingsBytes(std::uint32_t count, std::uint8_t order = 0) : bigEndian_(order == 1) {
        bytes_ = {order, 0, 0, 0};
        card(7, 4);
        card(count, 4);
    }
    XSettingsBytes& integer(const std::string& name, std::int32_t value) {
        header(0, name);
        card(static_cast<std::uint32_t>(value), 4);
        return *this;
    }
    XSettingsBytes& string(const std::string& name, const std::string& value) {
        header(1, name);
        card(static_cast<std::uint32_t>(value.size()), 4);
        text(value);
        return *this;
    }
    XSettingsBytes& color(const std::string& name) {
        header(2, name);
        for (int i = 0; i < 8; ++i) bytes_.push_back(0xFF);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return bytes_; }

private:
    void header(std::uint8_t type, const std::string& name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        card(static_cast<std::uint32_t>(name.size()), 2);
        text(name);
        card(3, 4); // last-change serial
    }
    void card(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (bigEndian_ ? size - 1 - i : i);
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void text(const std::string& value) {
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    }
    bool bigEndian_;
    std::vector<std::uint8_t> bytes_;
};

TEST(DesktopReduceMotionSettingTests, TheXSettingsValueIsFoundAmongTheOthers) {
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
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(xsettingsInteger(cut, "Gtk/EnableAnimations"), std::nullopt) << length;
    }
    auto wrongOrder = whole;
    wrongOrder[0] = 7;
    EXPECT_EQ(xsettingsInteger(wrongOrder, "Gtk/EnableAnimations"), std::nullopt);
    const auto tooMany = XSettingsBytes(5).integer("Other", 1).bytes(); // claims more than it holds
    EXPECT_EQ(xsettingsInteger(tooMany, "Gtk/EnableAnimations"), std::nullopt);
}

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
        DesktopReduceMotionSetting setting([&] { return c.xsettings; }, [&] { return c.gnome; }, [&] { return now; });
        EXPECT_EQ(setting.isOn(), c.reduceMotion);
    }
}

TEST(DesktopReduceMotionSettingTests, AnAnswerIsKeptForASecond) {
    std::optional<bool> enabled = true;
    int asked = 0;
    auto now = std::chrono::steady_clock::time_point{};
    DesktopReduceMotionSetting setting(
        [&] {
            ++asked;
            return enabled;
        },
        {}, [&] { return now; });
    EXPECT_FALSE(setting.isOn());
    enabled = false;
    now += std::chrono::milliseconds(500);
    EXPECT_FALSE(setting.isOn());
    EXPECT_EQ(asked, 1);
    now += std::chrono::milliseconds(600);
    EXPECT_TRUE(setting.isOn());
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace lorvo
