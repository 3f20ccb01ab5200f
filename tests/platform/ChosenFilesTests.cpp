// SPDX-License-Identifier: MIT
#include "platform/linux/ChosenFiles.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// Checks reading a chosen file under a size limit and replacing one whole, on real files in a
// temporary folder. Tests set files up with write, call the function, and compare either the bytes
// or the exact error, which pairs a kind with the system's text. After a replacement, names lists
// the folder to show that no helper file stayed behind.
class ChosenFilesTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before a test compares
        // them with a list.
        std::ranges::sort(found);
        return found;
    }

    lorvo::testing::TemporaryFolder temporary;
    // Initialised from temporary, so it must stay declared after it.
    const fs::path folder = temporary.path();
};

TEST_F(ChosenFilesTest, ReadsARegularFileWholeUpToTheLimitAndNoFurther) {
    const fs::path file = write("profile.json", "{\"name\":\"Work\"}");
    // The text is exactly 15 bytes long, so a limit of 15 still admits it. With 14 the read is
    // refused and does not return a shortened text.
    EXPECT_EQ(readChosenFile(file, 15),
              Bytes(std::string_view("{\"name\":\"Work\"}").begin(), std::string_view("{\"name\":\"Work\"}").end()));
    EXPECT_EQ(readChosenFile(file, 14), std::unexpected(FileAccessError{FileAccessError::Case::tooLarge, {}}));
    // An empty file is a successful read of no bytes, not an error.
    EXPECT_EQ(readChosenFile(write("empty.json", ""), 15), Bytes{});
}

TEST_F(ChosenFilesTest, RefusesWhatIsNotARegularFileWithTheSystemsTextAndWithoutWaiting) {
    const fs::path pipe = folder / "pipe.json";
    // Nothing ever opens this pipe for writing, so an ordinary blocking open for reading would
    // hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        fs::path file;
        const char* text;
    };
    const Case cases[] = {
        {folder / "missing.json", "No such file or directory"},
        {folder, "Is a directory"},
        {pipe, "Invalid argument"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readChosenFile(c.file, 1024), std::unexpected(FileAccessError{FileAccessError::Case::failed, c.text}))
            << c.file;
    }
}

TEST_F(ChosenFilesTest, ReplacesAFileWholeKeepingItsPermissionsAndLeavingNothingBeside) {
    const Bytes document{'{', '}', '\n'};
    const fs::path fresh = folder / "New.json";
    ASSERT_TRUE(replaceChosenFile(fresh, document));
    EXPECT_EQ(contents(fresh), "{}\n");

    // The old text is longer than the three new bytes, so any remainder of it would show in the
    // comparison.
    const fs::path existing = write("Work.json", "an older, longer export");
    ::chmod(existing.c_str(), 0640);
    ASSERT_TRUE(replaceChosenFile(existing, document));
    EXPECT_EQ(contents(existing), "{}\n");
    EXPECT_EQ(fs::status(existing).permissions(), fs::perms(0640));
    EXPECT_EQ(names(), (std::vector<std::string>{"New.json", "Work.json"}));
}

TEST_F(ChosenFilesTest, AFailedReplaceSaysWhyAndLeavesEverythingAsItWas) {
    fs::create_directories(folder / "Work.json");
    EXPECT_EQ(replaceChosenFile(folder / "Work.json", Bytes{'x'}),
              std::unexpected(FileAccessError{FileAccessError::Case::failed, "Is a directory"}));
    // The missing parent folder is reported and not created, which the list of names below
    // confirms.
    EXPECT_EQ(replaceChosenFile(folder / "gone" / "Home.json", Bytes{'x'}),
              std::unexpected(FileAccessError{FileAccessError::Case::failed, "No such file or directory"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Work.json"}));
    EXPECT_TRUE(fs::is_directory(folder / "Work.json"));
}

} // namespace
} // namespace lorvo
