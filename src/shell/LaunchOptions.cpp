// SPDX-License-Identifier: MIT
#include "shell/LaunchOptions.h"

namespace lorvo {

// Turns the command line into independent flags and derives the preview suite and window from them
// on request. Whole arguments are compared, so order and repeats make no difference; flags that
// compete are settled only by the queries.
LaunchOptions LaunchOptions::parse(std::span<const std::string> arguments) {
    LaunchOptions options;
    for (const std::string& argument : arguments) {
        if (argument == uiPreviewArgument)
            options.uiPreview = true;
        else if (argument == trackpadPreviewArgument)
            options.trackpadPreview = true;
        else if (argument == onboardingArgument)
            options.onboarding = true;
        else if (argument == settingsArgument)
            options.settings = true;
        else if (argument == panelArgument)
            options.panel = true;
        else if (argument == openEditorArgument)
            options.openEditor = true;
    }
    return options;
}

LaunchOptions LaunchOptions::parse(int argc, char** argv) {
    std::vector<std::string> arguments;
    // Index 0 is the program's name; with `argc` 0 or 1 the list stays empty.
    for (int index = 1; index < argc; ++index)
        if (argv[index]) arguments.emplace_back(argv[index]);
    return parse(arguments);
}

std::optional<std::string_view> LaunchOptions::previewSuiteName() const {
    if (!uiPreview) return std::nullopt;
    return trackpadPreview ? trackpadPreviewSuite : previewSuite;
}

std::optional<PreviewWindow> LaunchOptions::previewWindow() const {
    if (!uiPreview) return std::nullopt;
    // With "--ui-preview --panel --settings" the settings window wins, because it is tested before
    // the panel.
    if (onboarding) return PreviewWindow::onboarding;
    if (settings) return PreviewWindow::settings;
    if (panel) return PreviewWindow::panel;
    return PreviewWindow::editor;
}

} // namespace lorvo
