// SPDX-License-Identifier: MIT
#include "platform/UserDefaults.h"

#include "platform/linux/FileUserDefaults.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// The tests check UserDefaults in two layers. The parameterised contract runs on both the
// in-memory and the file suite, and the separate tests cover what only one of them does, such as
// refused writes, the exact JSON on disk, corrupt files and failed writes. Fixtures hand out
// suites through make(), which for files gives a new object over the same folder, so a value seen
// through a second object must have come from disk. readText and writeText go around the suite to
// look at the file or to change it as another program would.
std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Creates the folder first, because the fixtures leave it unmade. The stream is a temporary, so it
// is flushed and closed before the function returns, and any earlier content is replaced.
void writeText(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The contract every suite keeps, run on the in-memory suite and on the file suite.
enum class Implementation { inMemory, file };

// Runs each contract test once per Implementation. Tests reach the suite through make() and
// isStored(), which hide the difference between one shared object and several objects over one
// file.
class UserDefaultsContract : public ::testing::TestWithParam<Implementation> {
protected:
    // Another object over the same suite on every call (the in-memory suite is one object).
    std::shared_ptr<UserDefaults> make() const {
        if (GetParam() == Implementation::inMemory) return memory_;
        return std::make_shared<FileUserDefaults>(folder_, "app.lorvo.test", nullptr);
    }
    // The stored suite alone, without any registration domain.
    bool isStored(const std::string& key) const {
        // The in-memory object also holds the registered values, so its stored map is asked
        // directly. For files a new object will do: nothing is registered on it, so what it finds
        // was in the file.
        if (GetParam() == Implementation::inMemory) return memory_->storedValues().contains(key);
        return make()->object(key).has_value();
    }

    // A folder not yet made, inside one of the test's own.
    lorvo::testing::TemporaryFolder temporary_;
    // Built from temporary_, so it must stay declared after it: members are initialised in
    // declaration order.
    const fs::path folder_ = temporary_.path() / "defaults";
    std::shared_ptr<InMemoryUserDefaults> memory_ = std::make_shared<InMemoryUserDefaults>();
};

TEST_P(UserDefaultsContract, KeepsEveryKindOfValueAndReadsItBackTyped) {
    auto defaults = make();
    const Json object = Json{{"width", 640}, {"title", "Lorvo"}};
    // 0, 254 and 255 would not survive being treated as C strings or as UTF-8 text.
    ASSERT_TRUE(defaults->set("bytes", UserDefaultsValue::bytes(Bytes{0, 1, 254, 255})));
    ASSERT_TRUE(defaults->set("text", UserDefaultsValue::text("0000002A-0000-4000-8000-000000000000 / “x”")));
    ASSERT_TRUE(defaults->set("flag", UserDefaultsValue::boolean(true)));
    ASSERT_TRUE(defaults->set("number", UserDefaultsValue::number(2.5)));
    ASSERT_TRUE(defaults->set("object", UserDefaultsValue::object(object)));

    // For the file suite the second reader is a new object that has to load the values from disk.
    for (const auto& reader : {defaults, make()}) {
        EXPECT_EQ(reader->data("bytes"), (Bytes{0, 1, 254, 255}));
        EXPECT_EQ(reader->string("text"), "0000002A-0000-4000-8000-000000000000 / “x”");
        EXPECT_TRUE(reader->boolean("flag"));
        EXPECT_EQ(reader->number("number"), 2.5);
        // object() gives a stored value of any kind in its wrapper, which is why isStored can use
        // it for a boolean.
        EXPECT_EQ(reader->object("object"), UserDefaultsValue::object(object));
        // A typed reading of another kind gives nothing.
        EXPECT_EQ(reader->data("text"), std::nullopt);
        EXPECT_EQ(reader->string("bytes"), std::nullopt);
        EXPECT_EQ(reader->object("missing"), std::nullopt);
    }
}

TEST_P(UserDefaultsContract, RegisteredValuesShowUntilAValueIsStoredAndAreNeverWritten) {
    auto defaults = make();
    defaults->registerDefaults({{"LorvoEnabled", UserDefaultsValue::boolean(true)}});
    EXPECT_TRUE(defaults->boolean("LorvoEnabled"));
    EXPECT_FALSE(isStored("LorvoEnabled")) << "a registered value reached the stored suite";

    ASSERT_TRUE(defaults->set("LorvoEnabled", UserDefaultsValue::boolean(false)));
    EXPECT_FALSE(defaults->boolean("LorvoEnabled"));
    // Removing the stored false uncovers the registered true again, so remove does not touch the
    // registration.
    ASSERT_TRUE(defaults->remove("LorvoEnabled"));
    EXPECT_TRUE(defaults->boolean("LorvoEnabled"));
    EXPECT_FALSE(isStored("LorvoEnabled"));
    // Removing a key that is not there counts as success.
    EXPECT_TRUE(defaults->remove("never stored"));
}

TEST_P(UserDefaultsContract, ReadsBooleansTheUsualWay) {
    auto defaults = make();
    // A number is true unless it is zero, even -0.5. Text is matched as a whole, so "1x" is false
    // although it starts with a 1, and bytes are false whatever they hold.
    const struct {
        UserDefaultsValue value;
        bool expected;
    } cases[] = {
        {UserDefaultsValue::boolean(true), true}, {UserDefaultsValue::boolean(false), false},
        {UserDefaultsValue::number(1), true},     {UserDefaultsValue::number(0), false},
        {UserDefaultsValue::number(-0.5), true},  {UserDefaultsValue::text("YES"), true},
        {UserDefaultsValue::text("true"), true},  {UserDefaultsValue::text("1"), true},
        {UserDefaultsValue::text("no"), false},   {UserDefaultsValue::text("0"), false},
        {UserDefaultsValue::text("1x"), false},   {UserDefaultsValue::bytes(Bytes{1}), false},
    };
    for (const auto& c : cases) {
        // The same key is reused, so a value also replaces one of another kind.
        ASSERT_TRUE(defaults->set("key", c.value));
        EXPECT_EQ(defaults->boolean("key"), c.expected) << static_cast<int>(c.value.kind());
    }
    EXPECT_FALSE(defaults->boolean("absent"));
}

INSTANTIATE_TEST_SUITE_P(Suites, UserDefaultsContract,
                         ::testing::Values(Implementation::inMemory, Implementation::file), [](const auto& testInfo) {
                             return testInfo.param == Implementation::file ? "File" : "InMemory";
                         });

TEST(InMemoryUserDefaults, RecordsWrittenKeysAndCanRefuseWrites) {
    InMemoryUserDefaults defaults;
    defaults.registerDefaults({{"registered", UserDefaultsValue::boolean(true)}});
    // Registering is not a write, so it leaves no trace in the list of written keys.
    EXPECT_TRUE(defaults.writtenKeys().empty());
    // The predicate gets the key and returns true to make the write fail. A refused key appears
    // neither among the written keys nor among the stored values.
    defaults.setWriteFailure([](std::string_view key) { return key == "refused"; });
    EXPECT_FALSE(defaults.set("refused", UserDefaultsValue::text("x")));
    EXPECT_TRUE(defaults.set("kept", UserDefaultsValue::text("x")));
    EXPECT_EQ(defaults.writtenKeys(), std::vector<std::string>{"kept"});
    EXPECT_EQ(defaults.storedValues().size(), 1u);
    EXPECT_FALSE(defaults.object("refused"));
}

// Limits the size of files this process writes while it lives (root included).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write fails with an error that the code under test can handle, so
        // this must come before the limit is lowered.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit changes. Raising it again up to the untouched hard limit needs no
        // privilege, so the destructor can restore it.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Restored after the limit, so the default action is never back while the small limit
        // still applies.
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and the handler a second time, perhaps while another limit is
    // in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Keeps one log for all the suites a test makes, so messages from each of them collect in logged()
// in order.
class FileUserDefaultsTest : public ::testing::Test {
protected:
    std::shared_ptr<FileUserDefaults> make() const {
        return std::make_shared<FileUserDefaults>(folder_, "app.lorvo.uipreview", log_);
    }
    fs::path file() const { return folder_ / "app.lorvo.uipreview.json"; }
    std::vector<std::string> logged() const {
        std::vector<std::string> messages;
        for (const LogEntry& entry : log_->all()) messages.push_back(entry.message);
        return messages;
    }
    // The iterator gives entries in no particular order, hence the sort. It throws when the folder
    // does not exist, so call this only after something has been written.
    std::vector<std::string> folderContents() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    // A folder not yet made, inside one of the test's own.
    lorvo::testing::TemporaryFolder temporary_;
    const fs::path folder_ = temporary_.path() / "defaults";
    std::shared_ptr<InMemoryLog> log_ = std::make_shared<InMemoryLog>();
};

TEST_F(FileUserDefaultsTest, WritesOneReadableJSONFilePerSuiteAndNothingElse) {
    auto defaults = make();
    // The folder must still be missing after construction, and below also after registering and
    // reading: the first successful set creates it.
    EXPECT_FALSE(fs::exists(folder_)) << "reading or registering created files";
    defaults->registerDefaults({{"LorvoShowsCheatSheet", UserDefaultsValue::boolean(true)}});
    EXPECT_FALSE(defaults->object("LorvoProfiles"));
    EXPECT_FALSE(fs::exists(folder_));

    ASSERT_TRUE(defaults->set("LorvoProfiles", UserDefaultsValue::bytes(Bytes{'[', ']'})));
    ASSERT_TRUE(defaults->set("LorvoEnabled", UserDefaultsValue::boolean(false)));
    ASSERT_TRUE(defaults->set("LorvoActiveProfile", UserDefaultsValue::text("A/B")));
    // Keys come out sorted, not in the order they were set, and the registered key is absent.
    // Bytes are wrapped in an object to tell them from text: '[' and ']' are 0x5B 0x5D, which is
    // "W10=" in base64.
    EXPECT_EQ(readText(file()), "{\n"
                                "  \"LorvoActiveProfile\": \"A/B\",\n"
                                "  \"LorvoEnabled\": false,\n"
                                "  \"LorvoProfiles\": {\n"
                                "    \"bytes\": \"W10=\"\n"
                                "  }\n"
                                "}\n");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"app.lorvo.uipreview.json"}) << "a temporary file was left";
    EXPECT_TRUE(logged().empty());
}

TEST_F(FileUserDefaultsTest, ReadsTheFileAgainOnEveryCall) {
    auto first = make();
    auto second = make();
    ASSERT_TRUE(first->set("LorvoActiveProfile", UserDefaultsValue::text("one")));
    EXPECT_EQ(second->string("LorvoActiveProfile"), "one");
    // Plays the part of another process that replaces the file behind both objects.
    writeText(file(), R"({"LorvoActiveProfile": "written elsewhere"})");
    EXPECT_EQ(first->string("LorvoActiveProfile"), "written elsewhere");
    // A set rewrites the whole file, so it has to load the current content first. Writing from
    // values remembered earlier would bring back "one".
    ASSERT_TRUE(second->set("other", UserDefaultsValue::number(3)));
    EXPECT_EQ(first->string("LorvoActiveProfile"), "written elsewhere") << "a write dropped another process's value";
}

TEST_F(FileUserDefaultsTest, KeepsEntriesOfUnknownFormAsTheyAre) {
    // None of the three can be read as a value: an array, a bytes wrapper whose text is not
    // base64, and a null.
    writeText(file(), R"({"list": [1, 2], "wrapped": {"bytes": "not base64!"}, "nothing": null})");
    auto defaults = make();
    EXPECT_FALSE(defaults->object("list"));
    EXPECT_FALSE(defaults->object("wrapped"));
    EXPECT_FALSE(defaults->object("nothing"));
    // Forces a rewrite of the file, which must carry over the entries the suite cannot read
    // itself.
    ASSERT_TRUE(defaults->set("new", UserDefaultsValue::boolean(true)));
    const Json stored = JsonText::parse(readText(file()));
    EXPECT_EQ(stored["list"], Json::parse("[1, 2]"));
    EXPECT_EQ(stored["wrapped"], Json::parse(R"({"bytes": "not base64!"})"));
    // The value is null, so the presence of the key is what counts.
    EXPECT_TRUE(stored.contains("nothing"));
}

TEST_F(FileUserDefaultsTest, SetsACorruptFileAsideLogsItAndStartsEmpty) {
    // The three texts fail in different ways: broken JSON, valid JSON whose top level is an array,
    // and a byte that UTF-8 does not allow.
    const struct {
        std::string name;
        std::string text;
    } cases[] = {
        {"truncated", R"({"LorvoEnabled": fal)"},
        {"not an object", R"(["LorvoEnabled"])"},
        {"not UTF-8", "{\"LorvoActiveProfile\": \"\xff\"}"},
    };
    std::vector<std::string> expectedAside;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the good file that the previous round left, while the files set aside stay in
        // the folder.
        writeText(file(), c.text);
        auto defaults = make();
        EXPECT_FALSE(defaults->object("LorvoEnabled"));
        ASSERT_TRUE(defaults->set("LorvoEnabled", UserDefaultsValue::boolean(true)));
        EXPECT_TRUE(make()->boolean("LorvoEnabled"));

        // The first file set aside gets the plain suffix and later ones a number, so that none
        // replaces another: with one name already taken the next is ".corrupt-2", then
        // ".corrupt-3".
        const std::string aside =
            "app.lorvo.uipreview.json.corrupt" +
            (expectedAside.empty() ? std::string() : "-" + std::to_string(expectedAside.size() + 1));
        expectedAside.push_back(aside);
        EXPECT_EQ(readText(folder_ / aside), c.text) << "the corrupt file was not kept unchanged";
        // Guards the back() calls below, which need at least one entry.
        ASSERT_FALSE(logged().empty());
        EXPECT_NE(logged().back().find(aside), std::string::npos) << logged().back();
        EXPECT_EQ(log_->all().back().level, LogLevel::error);
        EXPECT_EQ(log_->all().back().category, "defaults");
    }
    std::vector<std::string> expected = expectedAside;
    expected.push_back("app.lorvo.uipreview.json");
    std::ranges::sort(expected);
    EXPECT_EQ(folderContents(), expected);
}

TEST_F(FileUserDefaultsTest, AFileThatCannotBeReadIsNeverOverwritten) {
    // A folder where the file should be cannot be read as a file.
    fs::create_directories(file());
    auto defaults = make();
    EXPECT_FALSE(defaults->object("LorvoEnabled"));
    // The write is refused here, unlike for a corrupt file: content that cannot be read may still
    // be good, and starting empty would destroy it.
    EXPECT_FALSE(defaults->set("LorvoEnabled", UserDefaultsValue::boolean(true)));
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_FALSE(logged().empty());
}

TEST_F(FileUserDefaultsTest, AFailedWriteLeavesTheOldFileAndReportsFalse) {
    auto defaults = make();
    ASSERT_TRUE(defaults->set("LorvoEnabled", UserDefaultsValue::boolean(true)));
    const std::string before = readText(file());
    {
        // Files may grow no larger than what is there now, so the next write fails.
        const FileSizeLimit limit(before.size());
        // 4096 bytes become 5464 characters of base64, far over the limit of 27 bytes that the one
        // stored boolean takes up.
        EXPECT_FALSE(defaults->set("LorvoProfiles", UserDefaultsValue::bytes(Bytes(4096, 'x'))));
    }
    // The old text is intact, which a write straight into the file could not promise: it would
    // have cut the file short before failing.
    EXPECT_EQ(readText(file()), before);
    EXPECT_FALSE(make()->object("LorvoProfiles"));
    EXPECT_EQ(folderContents(), std::vector<std::string>{"app.lorvo.uipreview.json"}) << "a temporary file was left";
    EXPECT_FALSE(logged().empty());
}

TEST_F(FileUserDefaultsTest, TextThatIsNotUTF8IsRefusedWithoutTouchingTheFile) {
    auto defaults = make();
    ASSERT_TRUE(defaults->set("kept", UserDefaultsValue::text("yes")));
    // 0xC3 opens a two-byte UTF-8 sequence whose second byte is missing, so the text cannot be
    // stored as JSON.
    EXPECT_FALSE(defaults->set("bad", UserDefaultsValue::text("\xc3")));
    EXPECT_EQ(defaults->string("kept"), "yes");
    EXPECT_FALSE(defaults->object("bad"));
}

} // namespace
} // namespace lorvo
