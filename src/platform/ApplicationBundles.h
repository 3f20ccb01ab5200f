// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lorvo {

// What an installed application says about itself, read from its files as
// data only: nothing of it is ever run.
struct ApplicationBundle {
    // The identifier the workspace knows it by (on Linux its desktop-file id).
    std::string identifier;
    // The name for the user's language, when the application gives one.
    std::optional<std::string> displayName;
    // Its plain name, when it gives one.
    std::optional<std::string> bundleName;

    friend bool operator==(const ApplicationBundle&, const ApplicationBundle&) = default;
};

// Opens the application at a location the user chose (on Linux the path of a
// desktop entry). Main thread only.
class ApplicationBundles {
public:
    virtual ~ApplicationBundles() = default;

    // None when nothing there is an application, or it has no identifier.
    virtual std::optional<ApplicationBundle> bundle(const std::filesystem::path& location) const = 0;
};

} // namespace lorvo
