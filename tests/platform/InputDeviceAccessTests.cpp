#include "platform/linux/InputDeviceAccess.h"
#include "platform/linux/SystemDescription.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <unistd.h>

namespace lorvo {
namespace {

using testing::TemporaryFolder;

TEST(InputDeviceAccess, TellsKeyboardsFromOtherKeyDevices) {
    const std::pair<std::string, bool> cases[] = {
        {"120013 0 0 0 0 0 0 0 0 0 0 0 e080ffdf01cfffff fffffffffffffffe\n", true}, // a full keyboard
        {"3 0 0 0 fffffffffffffffe", true},
        {"fffffffe", true},
        {"100000 0 0 0 0 0 0 0 0\n", false},   // a power button
        {"1f0000 0 0 0 0 0 0 0 0 0\n", false}, // a mouse's buttons
        {"0\n", false},
        {"", false},
        {"zz", false},
    };
    for (const auto& [bits, keyboard] : cases)
        EXPECT_EQ(InputDeviceAccess::isKeyboardCapability(bits), keyboard) << bits;
}

// Trust is what the tap needs: uinput to write, and the keyboards it has open
// to read. A keyboard it could not open is left out, never a revocation.
TEST(InputDeviceAccess, TrustedWithUinputWritableAndTheKeyboardsOfTheTapReadable) {
    TemporaryFolder sys;
    const auto addDevice = [&](const std::string& name, const std::string& keyBits,
                               const std::string& deviceName = "AT Translated Set 2 keyboard\n") {
        const auto folder = sys.path() / "class" / name / "device" / "capabilities";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "key") << keyBits;
        std::ofstream(folder.parent_path() / "name") << deviceName;
    };
    addDevice("event3", "fffffffffffffffe\n");
    addDevice("event7", "120013 0 fffffffffffffffe\n", "Lorvo virtual keyboard 2\n");
    // Our own virtual keyboard need not be readable.
    addDevice("event11", "120013 0 fffffffffffffffe\n", "Lorvo virtual keyboard\n");
    addDevice("event9", "100000 0\n");         // not a keyboard
    addDevice("mouse0", "fffffffffffffffe\n"); // not an event device
    const InputDeviceAccess::Paths paths{sys.path() / "class", "/dev/input", "/dev/uinput"};

    struct Case {
        const char* name;
        std::vector<std::string> openByTheTap;
        std::set<std::string> allowed;
        bool trusted;
    };
    const Case cases[] = {
        {"no tap, everything allowed", {}, {"/dev/uinput", "/dev/input/event3", "/dev/input/event7"}, true},
        {"no tap, uinput not writable", {}, {"/dev/input/event3", "/dev/input/event7"}, false},
        {"no tap, one keyboard readable", {}, {"/dev/uinput", "/dev/input/event3"}, true},
        {"no tap, no keyboard readable", {}, {"/dev/uinput", "/dev/input/event9"}, false},
        {"a keyboard attached later cannot be read", {"/dev/input/event3"}, {"/dev/uinput", "/dev/input/event3"}, true},
        {"a keyboard of the tap can no longer be read",
         {"/dev/input/event3", "/dev/input/event7"},
         {"/dev/uinput", "/dev/input/event3"},
         false},
        {"the tap's keyboards readable, uinput not", {"/dev/input/event3"}, {"/dev/input/event3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, int>> asked;
        const InputDeviceAccess access(
            paths, [&] { return c.openByTheTap; },
            [&](const std::filesystem::path& file, int mode) {
                asked.emplace_back(file.string(), mode);
                return c.allowed.contains(file.string());
            });
        EXPECT_EQ(access.isProcessTrusted(), c.trusted);
        for (const auto& [file, mode] : asked) {
            EXPECT_EQ(mode, file == "/dev/uinput" ? W_OK : R_OK) << file;
            EXPECT_NE(file, "/dev/input/event11") << "our own virtual keyboard is never asked about";
        }
    }
    const InputDeviceAccess access(paths, {}, [](const std::filesystem::path&, int) { return true; });
    EXPECT_EQ(access.keyboardDevices(), (std::vector<std::filesystem::path>{"/dev/input/event3", "/dev/input/event7"}));
}

TEST(SystemDescription, ReadsThePrettyNameAndTheModel) {
    TemporaryFolder folder;
    const std::pair<std::string, std::string> releases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 39'\n", "Fedora Linux 39"},
        {"PRETTY_NAME=Arch\n", "Arch"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"NAME=x\n", "Linux"},
        {"PRETTY_NAME=\"\"\n", "Linux"},
    };
    for (const auto& [text, version] : releases) {
        std::ofstream(folder.path() / "os-release") << text;
        EXPECT_EQ(SystemDescription::operatingSystemVersion(folder.path() / "os-release"), version) << text;
    }
    EXPECT_EQ(SystemDescription::operatingSystemVersion(folder.path() / "missing"), "Linux");

    std::ofstream(folder.path() / "product_name") << "ThinkPad X1 Carbon Gen 9\n";
    EXPECT_EQ(SystemDescription::machineModel(folder.path() / "product_name"), "ThinkPad X1 Carbon Gen 9");
    EXPECT_EQ(SystemDescription::machineModel(folder.path() / "missing"), "");
}

} // namespace
} // namespace lorvo
