// SPDX-License-Identifier: MIT
#include "app/PickableApplication.h"

#include "app/NaturalOrder.h"
#include "platform/DesktopApplications.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// Turns desktop files into the application records a picker offers. The environment, read from the
// session's variables, supplies the folders, desktops, locale and search path that decide about an
// entry. A lone path goes through the first make, which finds its id and reads it, then hands it
// to the second make, where the checks on the entry are; the full scan calls the second one
// directly with entries its index holds. The scan and the merge with running applications end in
// the same sort by name.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Drops empty parts: in "a::b" the second colon is found right at `start`, so nothing is added,
// and the result is "a" and "b". An empty text gives an empty list.
std::vector<std::string> splitColons(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// False when either list is empty. With no desktop known, an entry with OnlyShowIn is therefore
// refused, while NotShowIn refuses nothing.
bool anyIn(const std::vector<std::string>& desktops, const std::vector<std::string>& listed) {
    return std::any_of(desktops.begin(), desktops.end(), [&](const std::string& desktop) {
        return std::find(listed.begin(), listed.end(), desktop) != listed.end();
    });
}

// OnlyShowIn names the desktops the entry is for (none known: not ours);
// NotShowIn those it is not for.
bool isShownIn(const DesktopEntry& entry, const std::vector<std::string>& desktops) {
    // The key's presence is tested first, because anyIn is also false for an empty list and would
    // refuse an entry that has no such restriction.
    if (entry.raw("OnlyShowIn") && !anyIn(desktops, entry.list("OnlyShowIn"))) return false;
    return !anyIn(desktops, entry.list("NotShowIn"));
}

// Cuts the ".desktop" ending and keeps other dots: "org.example.Tool.desktop" gives
// "org.example.Tool".
std::string fileStem(const fs::path& url) {
    std::string name = url.filename().string();
    if (name.ends_with(".desktop")) name.resize(name.size() - std::string_view(".desktop").size());
    return name;
}

} // namespace

PickableApplication::Environment PickableApplication::Environment::current() {
    Environment environment;
    environment.folders = applicationFolders();
    environment.currentDesktops = splitColons(variable("XDG_CURRENT_DESKTOP"));
    // The POSIX order of precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. A
    // variable set to nothing counts as unset; with none set, the locale stays empty.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        environment.locale = variable(name);
        if (!environment.locale.empty()) break;
    }
    environment.searchPath = variable("PATH");
    if (environment.searchPath.empty()) environment.searchPath = "/usr/local/bin:/usr/bin:/bin";
    return environment;
}

std::optional<PickableApplication> PickableApplication::make(const fs::path& url, const Environment& environment) {
    std::optional<std::string> id;
    // The folders come most important first, so the first one that yields an id decides it.
    for (const fs::path& folder : environment.folders) {
        id = desktopFileID(folder, url);
        if (id) break;
    }
    // Outside the folders an id would name whatever entry of that name is
    // installed, not this file: the workspace could open something else.
    if (!id) return std::nullopt;
    const auto entry = readDesktopFile(url);
    if (!entry) return std::nullopt;
    return make(std::move(*id), url, *entry, environment);
}

std::optional<PickableApplication> PickableApplication::make(std::string id, const fs::path& url,
                                                             const DesktopEntry& entry,
                                                             const Environment& environment) {
    if (id.empty()) return std::nullopt;
    for (const std::string_view own : ownIdentifiers) {
        if (id == own) return std::nullopt;
    }
    if (!entry.isApplication()) return std::nullopt;
    // Kept out of menus: the desktop's counterpart of an agent without a Dock icon.
    if (isTruthy(entry.raw("NoDisplay"))) return std::nullopt;
    // Deleted: nothing of it is to be shown, as with a background-only program.
    if (isTruthy(entry.raw("Hidden"))) return std::nullopt;
    if (!isShownIn(entry, environment.currentDesktops)) return std::nullopt;
    // An entry without TryExec passes; the key is an extra condition, tested apart from the
    // command itself.
    if (const auto tryExec = entry.string("TryExec")) {
        if (!findProgram(*tryExec, environment.searchPath)) return std::nullopt;
    }
    // An entry that cannot be started would only give an action that fails.
    if (!entry.command()) return std::nullopt;

    std::string name = entry.localized("Name", environment.locale).value_or("");
    // An action with an empty name cannot be stored: the file name stands in.
    if (name.empty()) name = fileStem(url);
    return PickableApplication{std::move(id), std::move(name), url};
}

std::vector<PickableApplication> PickableApplication::scanInstalledApplications(const Environment& environment) {
    // Which entry stands for an id is settled by the index, before the checks in make. A user's
    // entry with NoDisplay thus hides the system's entry of the same id instead of letting it
    // through.
    const auto index = DesktopApplicationIndex::scan(environment.folders);
    std::vector<PickableApplication> applications;
    applications.reserve(index->applications().size());
    for (const DesktopApplicationIndex::Application& application : index->applications()) {
        if (auto record = make(application.id, application.path, application.entry, environment)) {
            applications.push_back(std::move(*record));
        }
    }
    sortedByName(applications);
    return applications;
}

// Refused files are left out without a trace, and a path given twice gives two records. Nothing is
// sorted here.
std::vector<PickableApplication> PickableApplication::records(const std::vector<fs::path>& urls,
                                                              const Environment& environment) {
    std::vector<PickableApplication> found;
    for (const fs::path& url : urls) {
        if (auto record = make(url, environment)) found.push_back(std::move(*record));
    }
    return found;
}

// Works on a copy of the installed list, with `positions` mapping each id to its index there.
// Installed A and B with running B and C give A, the running B, and C. The sort has to wait until
// the end, since moving records would make the indices wrong.
std::vector<PickableApplication> PickableApplication::merged(const std::vector<PickableApplication>& installed,
                                                             const std::vector<PickableApplication>& running) {
    std::vector<PickableApplication> all = installed;
    std::map<std::string, std::size_t, std::less<>> positions;
    for (std::size_t i = 0; i < all.size(); ++i) positions.emplace(all[i].id, i);
    for (const PickableApplication& application : running) {
        const auto found = positions.find(application.id);
        if (found != positions.end()) {
            all[found->second] = application;
        } else {
            // The size before the push is the index the new record gets. Entering it here lets a
            // later running record with the same id replace this one instead of being listed
            // twice.
            positions.emplace(application.id, all.size());
            all.push_back(application);
        }
    }
    sortedByName(all);
    return all;
}

void PickableApplication::sortedByName(std::vector<PickableApplication>& applications) {
    // The explicit return type matters: without it the lambda would return a copy of the name for
    // each comparison.
    sortByNaturalName(applications,
                      [](const PickableApplication& application) -> std::string_view { return application.name; });
}

} // namespace lorvo
