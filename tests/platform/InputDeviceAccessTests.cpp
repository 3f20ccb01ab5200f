// SPDX-License-Identifier: MIT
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

// Runs InputDeviceAccess over a made-up class tree and SystemDescription over made-up files, so
// that, apart from one look at the running kernel's release, results do not depend on the machine.
// The first test takes the key bitmap rule alone. The second writes device folders, then passes in
// one function that lists the keyboards the tap has open and another that answers permission
// questions, and checks both the verdict and the questions asked. The last composes a version line
// from an os-release file and a kernel release.
TEST(InputDeviceAccess, TellsKeyboardsFromOtherKeyDevices) {
    // Bitmaps are hexadecimal words with the lowest keys in the last one. The accepted rows all
    // have bits 1 to 31 of that word set, and "fffffffe" is exactly those; the refused bitmaps end
    // in 0, whatever their higher words hold. Empty text and text that is not hexadecimal count as
    // no keyboard.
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
    // Lays a device out as sysfs does: for event3 the bitmap goes to
    // event3/device/capabilities/key and the name to event3/device/name.
    const auto addDevice = [&](const std::string& name, const std::string& keyBits,
                               const std::string& deviceName = "AT Translated Set 2 keyboard\n") {
        const auto folder = sys.path() / "class" / name / "device" / "capabilities";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "key") << keyBits;
        std::ofstream(folder.parent_path() / "name") << deviceName;
    };
    addDevice("event3", "fffffffffffffffe\n");
    // Differs from the name left out below only by its ending and still counts as a keyboard, so
    // the name has to be compared whole and not by its beginning.
    addDevice("event7", "120013 0 fffffffffffffffe\n", "Lorvo virtual keyboard 2\n");
    // Our own virtual keyboard need not be readable.
    addDevice("event11", "120013 0 fffffffffffffffe\n", "Lorvo virtual keyboard\n");
    addDevice("event9", "100000 0\n");         // not a keyboard
    addDevice("mouse0", "fffffffffffffffe\n"); // not an event device
    // Only the class folder is redirected. The device paths keep their usual form, and the
    // function passed to each InputDeviceAccess answers for them.
    const InputDeviceAccess::Paths paths{sys.path() / "class", "/dev/input", "/dev/uinput"};

    struct Case {
        const char* name;
        // When empty, one readable keyboard is enough; otherwise every keyboard listed here must
        // be readable. With uinput and event3 allowed, an empty list is trusted, while a list of
        // event3 and event7 is not.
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
        // Keeps each question with its mode, so the test can check how access was asked for as
        // well as the verdict.
        std::vector<std::pair<std::string, int>> asked;
        const InputDeviceAccess access(
            paths, [&] { return c.openByTheTap; },
            [&](const std::filesystem::path& file, int mode) {
                asked.emplace_back(file.string(), mode);
                return c.allowed.contains(file.string());
            });
        EXPECT_EQ(access.isProcessTrusted(), c.trusted);
        for (const auto& [file, mode] : asked) {
            // Keyboards are only read, while uinput has to be written to; asking for more than
            // that could refuse a setup that works.
            EXPECT_EQ(mode, file == "/dev/uinput" ? W_OK : R_OK) << file;
            EXPECT_NE(file, "/dev/input/event11") << "our own virtual keyboard is never asked about";
        }
    }
    const InputDeviceAccess access(paths, {}, [](const std::filesystem::path&, int) { return true; });
    // event9 falls out by its bitmap, mouse0 by its folder name and event11 by its device name,
    // although the permission function says yes to everything.
    EXPECT_EQ(access.keyboardDevices(), (std::vector<std::filesystem::path>{"/dev/input/event3", "/dev/input/event7"}));
}

TEST(SystemDescription, ReadsThePrettyNameTheKernelAndTheModel) {
    TemporaryFolder folder;
    struct Case {
        const char* osRelease;
        const char* kernel;
        const char* version;
    };
    // The value may stand in double quotes, single quotes or none, and \" inside double quotes
    // becomes a plain quote. NAME is no substitute for PRETTY_NAME, so NAME=x with 6.1 gives just
    // "kernel 6.1". An empty kernel release drops that part, and with neither part the answer is
    // "unknown".
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", "6.1.0-18-amd64",
         "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"},
        {"PRETTY_NAME='Fedora Linux 39'\n", "6.5.6", "Fedora Linux 39, kernel 6.5.6"},
        {"PRETTY_NAME=Arch\n", "", "Arch"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "6.1", "Say \"hi\", kernel 6.1"},
        {"NAME=x\n", "6.1", "kernel 6.1"},
        {"PRETTY_NAME=\"\"\n", "", "unknown"},
    };
    for (const Case& c : cases) {
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before it is read; opening it again replaces the previous case.
        std::ofstream(folder.path() / "os-release") << c.osRelease;
        EXPECT_EQ(SystemDescription::operatingSystemVersion(folder.path() / "os-release", c.kernel), c.version)
            << c.osRelease;
    }
    // A file that cannot be read counts like one without a name, and the kernel part still stands.
    EXPECT_EQ(SystemDescription::operatingSystemVersion(folder.path() / "missing", "6.1"), "kernel 6.1");
    EXPECT_FALSE(SystemDescription::kernelRelease().empty()) << "this machine's kernel says its release";

    std::ofstream(folder.path() / "product_name") << "ThinkPad X1 Carbon Gen 9\n";
    // The line break that ends the file is not part of the model.
    EXPECT_EQ(SystemDescription::machineModel(folder.path() / "product_name"), "ThinkPad X1 Carbon Gen 9");
    EXPECT_EQ(SystemDescription::machineModel(folder.path() / "missing"), "");
}

} // namespace
} // namespace lorvo
