// SPDX-License-Identifier: MIT
#include "platform/hid/EmulatedHIDUtil.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/sim/SimulatedHIDSystem.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

// Runs the emulated hidutil through the emulated tool runner and checks its output, its exit
// statuses and the key mapping behind it. The fixture shares one HIDUserKeyMapping with the tool,
// so a write made through the command line can be read straight from the object, and a refused
// write shows as an unchanged value. The later tests take the runner, the mapping's key lookup and
// the simulated HID system on their own.
constexpr std::uint64_t capsLock = HIDUserKeyMapping::keyboardUsage(0x39);
constexpr std::uint64_t f18 = HIDUserKeyMapping::keyboardUsage(0x6D);
constexpr std::uint64_t letterA = HIDUserKeyMapping::keyboardUsage(0x04);
constexpr std::uint64_t letterB = HIDUserKeyMapping::keyboardUsage(0x05);
const std::string hidutil(EmulatedHIDUtil::executablePath);

class EmulatedHIDUtilTest : public ::testing::Test {
protected:
    EmulatedHIDUtilTest() { runner.install(hidutil, tool); }

    // value() assumes that the launch itself worked; a tool that ran and failed is still seen in
    // the result's exitStatus.
    ToolResult get() {
        return runner.run(hidutil, {"property", "--get", "UserKeyMapping"}, ToolOutput::capture).value();
    }
    int set(const std::string& json) {
        return runner.run(hidutil, {"property", "--set", json}, ToolOutput::discard).value().exitStatus;
    }

    // Members are initialised in declaration order, so the mapping has to stand before the tool
    // that is built on it.
    std::shared_ptr<HIDUserKeyMapping> mapping = std::make_shared<HIDUserKeyMapping>();
    std::shared_ptr<EmulatedHIDUtil> tool = std::make_shared<EmulatedHIDUtil>(mapping);
    EmulatedToolRunner runner;
};

TEST_F(EmulatedHIDUtilTest, AnUnsetMappingReadsAsNullAndASetOneInTheTextForm) {
    // Never set and set to an empty list are told apart: the first prints (null), the second an
    // empty pair of brackets.
    EXPECT_EQ(get(), (ToolResult{0, "(null)\n"}));

    // 30064771129 is 0x700000039, Caps Lock's usage 0x39 on HID page 7; 30064771181 is
    // 0x70000006D, F18.
    ASSERT_EQ(set(R"({"UserKeyMapping":[{"HIDKeyboardModifierMappingSrc":30064771129,)"
                  R"("HIDKeyboardModifierMappingDst":30064771181}]})"),
              0);
    // Keys come out sorted, so Dst stands before Src although Src was written first.
    EXPECT_EQ(get().standardOutput, "(\n"
                                    "    {\n"
                                    "        HIDKeyboardModifierMappingDst = 30064771181;\n"
                                    "        HIDKeyboardModifierMappingSrc = 30064771129;\n"
                                    "    }\n"
                                    ")\n");
    ASSERT_EQ(set(R"({"UserKeyMapping":[]})"), 0);
    EXPECT_EQ(get().standardOutput, "(\n)\n");
}

TEST_F(EmulatedHIDUtilTest, TheTextFormQuotesWhatABareWordCannotHold) {
    // `describe` adds no final newline, unlike the output of a --get. The boolean comes out as 1,
    // and the empty string needs its quotes to be visible at all.
    EXPECT_EQ(EmulatedHIDUtil::describe(Json::parse(R"({"a b":"say \"hi\"\n","n":-1.5,"t":true,"e":""})")),
              "{\n"
              "    \"a b\" = \"say \\\"hi\\\"\\n\";\n"
              "    e = \"\";\n"
              "    n = -1.5;\n"
              "    t = 1;\n"
              "}");
}

TEST_F(EmulatedHIDUtilTest, RefusesMalformedWritesAndKeepsTheMapping) {
    ASSERT_EQ(set(R"({"UserKeyMapping":[{"HIDKeyboardModifierMappingSrc":1,"HIDKeyboardModifierMappingDst":2}]})"), 0);
    const auto before = mapping->value();
    // The last text breaks off after a complete mapping, so it also shows that nothing is stored
    // until the whole text has parsed.
    for (const char* bad :
         {"", "{", "[]", R"({"UserKeyMapping":{}})", R"({"UserKeyMapping":[1]})", R"({"UserKeyMapping":[{}], "x":)"}) {
        EXPECT_EQ(set(bad), 1) << bad;
    }
    EXPECT_EQ(mapping->value(), before);
    // Commands it does not know are usage errors.
    EXPECT_EQ(runner.run(hidutil, {"property", "--get"}, ToolOutput::capture)->exitStatus, 1);
    EXPECT_EQ(runner.run(hidutil, {"list"}, ToolOutput::capture)->exitStatus, 1);
}

TEST_F(EmulatedHIDUtilTest, OtherPropertiesAreKeptApart) {
    ASSERT_EQ(set(R"({"CapsLockDelayOverride":0})"), 0);
    EXPECT_FALSE(mapping->value());
    EXPECT_EQ(runner.run(hidutil, {"property", "--get", "CapsLockDelayOverride"}, ToolOutput::capture)->standardOutput,
              "0\n");
    EXPECT_EQ(get().standardOutput, "(null)\n");
}

TEST_F(EmulatedHIDUtilTest, InjectedFaults) {
    tool->setGetExitStatus(2);
    EXPECT_EQ(get(), (ToolResult{2, ""}));
    tool->setGetExitStatus(0);

    tool->setSetExitStatus(5);
    EXPECT_EQ(set(R"({"UserKeyMapping":[]})"), 5);
    EXPECT_FALSE(mapping->value());
    tool->setSetExitStatus(0);

    // An ignored write still reports 0 and can only be discovered by reading back. The text is
    // parsed all the same, so "{" gives 1.
    tool->setIgnoresWrites(true);
    EXPECT_EQ(set(R"({"UserKeyMapping":[]})"), 0);
    EXPECT_FALSE(mapping->value());
    EXPECT_EQ(set("{"), 1);
    tool->setIgnoresWrites(false);

    tool->setOutput("garbage");
    EXPECT_EQ(get(), (ToolResult{0, "garbage"}));
    tool->setOutput(std::nullopt);
    EXPECT_EQ(get(), (ToolResult{0, "(null)\n"}));
}

TEST_F(EmulatedHIDUtilTest, PrintsTheTableFormOneRowPerService) {
    ASSERT_EQ(set(R"({"UserKeyMapping":[{"k":1}]})"), 0);
    // A row without text of its own shows the current mapping, the other shows the text given. IDs
    // print in hex without a prefix, padded to 12 characters: 2f is followed by ten spaces.
    tool->setTable({{0x100000a1b, std::nullopt}, {0x2f, "(null)"}});
    EXPECT_EQ(get().standardOutput, "RegistryID  Key            Value\n"
                                    "100000a1b   UserKeyMapping (\n"
                                    "    {\n"
                                    "        k = 1;\n"
                                    "    }\n"
                                    ")\n"
                                    "2f          UserKeyMapping (null)\n");
}

TEST(EmulatedToolRunner, RecordsRunsAndFailsLaunchesAsTold) {
    EmulatedToolRunner runner;
    auto tool = std::make_shared<EmulatedHIDUtil>(std::make_shared<HIDUserKeyMapping>());
    runner.install(hidutil, tool);
    std::vector<std::size_t> seen;
    // The hook runs before the launch failure is looked up, so a failure set during run 1 already
    // hits that run. Numbers start at 0.
    runner.setBeforeRun([&](const ToolInvocation& invocation, std::size_t number) {
        seen.push_back(number);
        if (number == 1) runner.setLaunchFailure(invocation.executablePath, "The file doesn't exist.");
    });

    EXPECT_TRUE(runner.run(hidutil, {"property", "--get", "UserKeyMapping"}, ToolOutput::discard));
    const auto failed = runner.run(hidutil, {"property", "--get", "UserKeyMapping"}, ToolOutput::capture);
    ASSERT_FALSE(failed);
    EXPECT_STREQ(failed.error().what(), "The file doesn't exist.");
    runner.setLaunchFailure(hidutil, std::nullopt);
    EXPECT_EQ(runner.run(hidutil, {"property", "--get", "UserKeyMapping"}, ToolOutput::discard)->standardOutput, "");

    EXPECT_STREQ(runner.run("/usr/bin/other", {}, ToolOutput::capture).error().what(), "No such file or directory");
    // Tools are found by the exact path they were installed under; the bare name is not searched
    // for.
    EXPECT_FALSE(runner.run("hidutil", {}, ToolOutput::capture));

    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(runner.invocations().size(), 5u);
    EXPECT_EQ(runner.invocations()[1],
              (ToolInvocation{hidutil, {"property", "--get", "UserKeyMapping"}, ToolOutput::capture}));
}

TEST(HIDUserKeyMapping, TheHIDLayerFollowsNumericEntries) {
    HIDUserKeyMapping mapping;
    EXPECT_EQ(mapping.destination(capsLock), capsLock);
    mapping.setValue(Json::array({
        {{"HIDKeyboardModifierMappingSrc", "30064771076"}, {"HIDKeyboardModifierMappingDst", letterB}},
        {{"HIDKeyboardModifierMappingSrc", capsLock}, {"HIDKeyboardModifierMappingDst", f18}},
        {{"HIDKeyboardModifierMappingSrc", capsLock}, {"HIDKeyboardModifierMappingDst", letterA}},
    }));
    // Two entries name Caps Lock as their source, and the first one wins: F18, not A.
    EXPECT_EQ(mapping.destination(capsLock), f18);
    EXPECT_EQ(mapping.destination(letterA), letterA); // its source is text, which the HID layer ignores
    mapping.setValue(std::nullopt);
    EXPECT_EQ(mapping.destination(capsLock), capsLock);
}

TEST(SimulatedHIDSystem, ConnectionsReadAndSetTheLockStateAndClose) {
    SimulatedHIDSystem system;
    {
        auto connection = system.openConnection();
        ASSERT_TRUE(connection);
        EXPECT_EQ(system.openConnections(), 1);
        // The state is optional: false is a lock read as off, while a failed read gives nullopt,
        // as below.
        EXPECT_EQ(connection->capsLockState(), false);
        EXPECT_TRUE(connection->setCapsLockState(true));
        EXPECT_TRUE(system.capsLockIsOn());
        system.setFaults({.readFails = true, .writeFails = true});
        EXPECT_EQ(connection->capsLockState(), std::nullopt);
        EXPECT_FALSE(connection->setCapsLockState(false));
        EXPECT_TRUE(system.capsLockIsOn());
    }
    // The block's end destroyed the connection, which takes the count from 1 back to 0.
    EXPECT_EQ(system.openConnections(), 0);
    system.setFaults({.openFails = true});
    EXPECT_FALSE(system.openConnection());

    system.setKeyDown(79, true);
    EXPECT_TRUE(system.isKeyDown(79));
    system.setKeyDown(79, false);
    EXPECT_FALSE(system.isKeyDown(79));
}

} // namespace
} // namespace lorvo
