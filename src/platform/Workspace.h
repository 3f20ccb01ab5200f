// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Image.h"
#include "platform/Subscription.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// Installed applications, and opening applications, files and links in them.
// An application is known by its bundle identifier and found at a location
// (on Linux: its desktop-file id and the path of its desktop entry). Used on
// the main thread; completions run on it, possibly before the call returns.
class Workspace {
public:
    // On failure, the platform's description of what went wrong.
    using LaunchCompletion = std::function<void(std::expected<void, std::string>)>;
    // Whether the item was handed to an application.
    using OpenCompletion = std::function<void(bool opened)>;

    virtual ~Workspace() = default;

    // The location of the installed application with that bundle identifier, or none.
    virtual std::optional<std::filesystem::path> urlForApplication(std::string_view bundleIdentifier) = 0;
    // Brings the application at the location to the front, launching it first
    // when it is not running.
    virtual void openApplication(const std::filesystem::path& application, LaunchCompletion completion) = 0;
    // Opens a file or folder (an absolute path) in its default application.
    virtual void openFile(const std::filesystem::path& file, OpenCompletion completion) = 0;
    // Opens a link in the user's default application for its scheme.
    virtual void openURL(const std::string& url, OpenCompletion completion) = 0;
    // The icon of the application at the location, or none.
    virtual std::shared_ptr<Image> icon(const std::filesystem::path& application) = 0;
    // Calls `onChange` each time the installed applications may have changed
    // (one installed, removed or changed). A workspace whose applications
    // never change never calls it.
    virtual Subscription observeApplications(std::function<void()> onChange) {
        (void)onChange;
        return {};
    }
};

} // namespace lorvo
