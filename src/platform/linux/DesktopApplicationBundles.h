// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ApplicationBundles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lorvo {

// The applications of a Linux desktop: a desktop file inside one of the XDG
// applications folders, known by its desktop-file id. Its "Name" in the
// user's language and its plain "Name" are read as text; nothing of it is
// run. A file that cannot be parsed, or has no "Name", still is the
// application its id says, and goes by its file name.
class DesktopApplicationBundles final : public ApplicationBundles {
public:
    // `folders` most important first, as `applicationFolders()` gives them;
    // `locale` a POSIX locale name ("de_CH.UTF-8").
    DesktopApplicationBundles(std::vector<std::filesystem::path> folders, std::string locale);
    // The session's folders and the locale of its messages.
    DesktopApplicationBundles();

    // None for a path outside the folders, one that is no regular
    // "*.desktop" file there, or an entry of another type than an application.
    std::optional<ApplicationBundle> bundle(const std::filesystem::path& location) const override;

    // $LC_ALL, else $LC_MESSAGES, else $LANG; "C" when none is set.
    static std::string messagesLocale();

private:
    std::vector<std::filesystem::path> folders_;
    std::string locale_;
};

} // namespace lorvo
