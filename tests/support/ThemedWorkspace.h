// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Workspace.h"
#include "platform/qt/ThemeIcons.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo::test {

// A workspace that opens nothing and hands out icons of the installed
// theme's full-colour set, by the application's location, for screenshots.
class ThemedWorkspace final : public Workspace {
public:
    // Installed applications: bundle identifier to location.
    std::map<std::string, std::filesystem::path, std::less<>> applications;
    // By location: the name of the theme's icon.
    std::map<std::filesystem::path, std::string> icons;
    int iconLoads = 0;

    std::optional<std::filesystem::path> urlForApplication(std::string_view id) override {
        const auto found = applications.find(id);
        if (found == applications.end()) return std::nullopt;
        return found->second;
    }
    void openApplication(const std::filesystem::path&, LaunchCompletion) override {}
    void openFile(const std::filesystem::path&, OpenCompletion) override {}
    void openURL(const std::string&, OpenCompletion) override {}
    std::shared_ptr<Image> icon(const std::filesystem::path& application) override {
        ++iconLoads;
        const auto found = icons.find(application);
        if (found == icons.end()) return nullptr;
        return loadThemeIcon("/usr/share/icons/Adwaita/48x48/legacy/" + found->second + ".png");
    }
};

} // namespace lorvo::test
