// SPDX-License-Identifier: MIT
#pragma once

#include "platform/KeyboardLayouts.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// The names an XKB keymap is compiled from. Empty fields take xkbcommon's
// defaults (its XKB_DEFAULT_* environment, else evdev, pc105, us).
struct XkbNames {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;

    friend bool operator==(const XkbNames&, const XkbNames&) = default;
};

// The names in a keyboard configuration file of the /etc/default/keyboard
// kind (XKBMODEL="pc105", XKBLAYOUT="de", …); fields it lacks stay empty.
XkbNames parseKeyboardConfiguration(std::string_view text);

// Whether an XKB model is one of the Japanese keyboards (jp106, pc98, …).
bool isJapaneseModel(std::string_view model);

// The evdev code of the key that the virtual key code `keyCode` stands for on
// a keyboard of `shape`; none for a code no keyboard has.
// On an ISO keyboard the key left of 1 is the section key and the key beside
// the left Shift is the grave key, so the two swap places there.
std::optional<std::uint16_t> evdevCode(std::uint16_t keyCode, PhysicalKeyboardLayout shape);

// One compiled XKB keymap in one of its groups: plain and Shift from that
// group, Command from the first group that types Latin letters (a US keymap
// when none does), as users of Cyrillic or Greek layouts expect of their
// shortcuts. Dead keys and keys without a character type nothing.
class XkbKeyboardLayout final : public KeyboardLayout {
public:
    ~XkbKeyboardLayout() override;

    std::optional<std::string> translate(std::uint16_t keyCode, KeyTranslationState state,
                                         std::uint32_t keyboardType) const override;

    struct Keymap;

private:
    friend class XkbKeyboardLayouts;
    XkbKeyboardLayout(std::shared_ptr<const Keymap> keymap, std::uint32_t group,
                      std::shared_ptr<const Keymap> latinKeymap, std::uint32_t latinGroup);

    std::shared_ptr<const Keymap> keymap_;
    std::uint32_t group_;
    std::shared_ptr<const Keymap> latinKeymap_;
    std::uint32_t latinGroup_;
};

// The user's keyboard layouts through xkbcommon: from the X server when there
// is a display (following its layout switches and keymap changes), else
// compiled from configured names. A keymap that cannot be compiled falls back
// to the US layout and says so once in the log. Main thread only.
class XkbKeyboardLayouts final : public KeyboardLayouts {
public:
    // A keymap compiled from names, in its group `group` (the first is 0).
    XkbKeyboardLayouts(const XkbNames& names, std::shared_ptr<Log> log, std::uint32_t group = 0);
    // The X server's keyboard, followed through the scheduler's main loop;
    // null when there is no display or it lacks the XKB extension.
    static std::unique_ptr<XkbKeyboardLayouts> connect(Scheduler& scheduler, std::shared_ptr<Log> log,
                                                       const char* display = nullptr);
    // The X server's when there is one, else the names of /etc/default/keyboard.
    static std::unique_ptr<XkbKeyboardLayouts> make(Scheduler& scheduler, std::shared_ptr<Log> log);
    ~XkbKeyboardLayouts() override;

    std::shared_ptr<const KeyboardLayout> currentLayout() override;
    // 42 (JIS) when the keymap's model is a Japanese one, else 0: XKB does not
    // know the keyboard's arrangement, so the shape follows the event tap's type.
    std::uint32_t currentKeyboardType() const override;
    PhysicalKeyboardLayout physicalLayout(std::uint32_t keyboardType) const override {
        return standardPhysicalLayout(keyboardType);
    }

    // Selects another group of the keymap and reports the change, as a layout switch does.
    void selectGroup(std::uint32_t group);
    std::uint32_t groupCount() const;
    // The names the keymap was compiled from (the X server's rule names with a display).
    const XkbNames& names() const { return names_; }

private:
    struct X11;
    XkbKeyboardLayouts(std::shared_ptr<Log> log);
    void adopt(std::shared_ptr<const XkbKeyboardLayout::Keymap> keymap, std::uint32_t group);
    void readX11Events();
    void reloadFromX11();

    Logger logger_;
    XkbNames names_;
    std::shared_ptr<const XkbKeyboardLayout::Keymap> keymap_;
    std::shared_ptr<const XkbKeyboardLayout::Keymap> latinKeymap_;
    std::uint32_t latinGroup_ = 0;
    std::uint32_t group_ = 0;
    std::shared_ptr<const XkbKeyboardLayout> layout_;
    std::unique_ptr<X11> x11_;
};

} // namespace lorvo
