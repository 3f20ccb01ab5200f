// SPDX-License-Identifier: MIT
#include "shell/LaunchOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

// Checks how LaunchOptions turns a list of arguments into a preview window, a preview suite and a
// request for the editor. A table of PreviewCase rows feeds one parameterized test, which parses
// the row's arguments and compares both results, so a new rule for the preview needs just a new
// row. Separate tests cover the editor request and the argc/argv overload, which skips the program
// name.
struct PreviewCase {
    std::vector<std::string> arguments;
    std::optional<PreviewWindow> window;
    // The view owns no text, so a row must name characters that outlive the test run.
    std::optional<std::string_view> suite;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PreviewCase.
void PrintTo(const PreviewCase& c, std::ostream* os) {
    *os << '[';
    for (const auto& argument : c.arguments) *os << ' ' << argument;
    *os << " ]";
}

class PreviewArguments : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewArguments, ChooseTheWindowAndTheSuite) {
    const auto& [arguments, window, suite] = GetParam();
    const LaunchOptions options = LaunchOptions::parse(arguments);
    EXPECT_EQ(options.previewWindow(), window);
    EXPECT_EQ(options.previewSuiteName(), suite);
}

constexpr auto preview = LaunchOptions::previewSuite;
constexpr auto trackpad = LaunchOptions::trackpadPreviewSuite;

// Two rows name two windows, and in both the later one is expected: --panel then --settings gives
// settings.
INSTANTIATE_TEST_SUITE_P(
    InTheirOrder, PreviewArguments,
    ::testing::Values(PreviewCase{{}, std::nullopt, std::nullopt},
                      // The window arguments mean nothing outside the preview.
                      PreviewCase{{"--onboarding"}, std::nullopt, std::nullopt},
                      PreviewCase{{"--trackpad-preview", "--settings"}, std::nullopt, std::nullopt},
                      PreviewCase{{"--ui-preview"}, PreviewWindow::editor, preview},
                      PreviewCase{{"--ui-preview", "--trackpad-preview"}, PreviewWindow::editor, trackpad},
                      PreviewCase{{"--settings", "--ui-preview", "--onboarding"}, PreviewWindow::onboarding, preview},
                      PreviewCase{{"--ui-preview", "--panel", "--settings"}, PreviewWindow::settings, preview},
                      PreviewCase{{"--panel", "--ui-preview", "--trackpad-preview"}, PreviewWindow::panel, trackpad},
                      // Unknown arguments, the desktop's and near misses, are ignored.
                      PreviewCase{{"--ui-preview", "--onboard", "-psn_0_1234", "--SETTINGS", "", "--panel=1"},
                                  PreviewWindow::editor,
                                  preview}));

TEST(LaunchOptions, OpenEditorAsksForTheEditorOnlyInANormalLaunch) {
    EXPECT_TRUE(LaunchOptions::parse(std::vector<std::string>{"--open-editor"}).opensEditorAtStart());
    EXPECT_FALSE(LaunchOptions::parse(std::vector<std::string>{"--open-editor", "--ui-preview"}).opensEditorAtStart());
    EXPECT_FALSE(LaunchOptions::parse(std::vector<std::string>{}).opensEditorAtStart());
}

TEST(LaunchOptions, TheProgramNameIsNoArgument) {
    std::string program = "--ui-preview";
    std::string open = "--open-editor";
    // The count of 2 leaves out the closing null pointer. The program name is spelled like an
    // option, so parsing index 0 would turn uiPreview on and fail the test.
    char* argv[] = {program.data(), open.data(), nullptr};
    const LaunchOptions options = LaunchOptions::parse(2, argv);
    EXPECT_FALSE(options.uiPreview);
    EXPECT_TRUE(options.openEditor);
}

} // namespace
} // namespace lorvo
