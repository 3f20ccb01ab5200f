// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The one window a preview launch opens, in the order the arguments are tried.
enum class PreviewWindow { onboarding, settings, panel, editor };

// What the launch arguments ask for. Arguments that mean nothing here are
// ignored (the desktop and Qt add their own).
struct LaunchOptions {
    static constexpr std::string_view uiPreviewArgument = "--ui-preview";
    static constexpr std::string_view trackpadPreviewArgument = "--trackpad-preview";
    static constexpr std::string_view onboardingArgument = "--onboarding";
    static constexpr std::string_view settingsArgument = "--settings";
    static constexpr std::string_view panelArgument = "--panel";
    // Given by the applications menu's entry: the new instance opens the
    // editor (or onboarding while input access is missing), as reopening does.
    static constexpr std::string_view openEditorArgument = "--open-editor";

    static constexpr std::string_view previewSuite = "app.lorvo.uipreview";
    static constexpr std::string_view trackpadPreviewSuite = "app.lorvo.trackpad-preview";

    bool uiPreview = false;
    bool trackpadPreview = false;
    bool onboarding = false;
    bool settings = false;
    bool panel = false;
    bool openEditor = false;

    // The arguments after the program's name.
    static LaunchOptions parse(std::span<const std::string> arguments);
    static LaunchOptions parse(int argc, char** argv);

    // The user-defaults suite of preview mode; none in a normal launch.
    std::optional<std::string_view> previewSuiteName() const;
    // The window a preview launch opens; none in a normal launch, where the
    // window arguments mean nothing.
    std::optional<PreviewWindow> previewWindow() const;
    // A normal launch that is to show the editor as soon as it runs.
    bool opensEditorAtStart() const { return !uiPreview && openEditor; }

    friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;
};

} // namespace lorvo
