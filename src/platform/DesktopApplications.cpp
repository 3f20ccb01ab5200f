// SPDX-License-Identifier: MIT
#include "platform/DesktopApplications.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// Finds desktop files below the given applications folders and turns them into a lookup of
// installed applications. Environment values become an ordered folder list, scanFolder walks each
// folder into a ScanResult, and the index's scan reads the files in that order, so the first one
// that parses settles its id. The order of folders and files therefore carries the precedence and
// must survive each step. Modification times kept beside the result let isOutdated compare the
// disk with what was scanned.
constexpr std::string_view extension = ".desktop";

bool isHiddenName(const fs::path& path) { return path.filename().string().starts_with('.'); }

bool hasDesktopExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    // The strict ">" turns away a file named just ".desktop", whose id would be empty: "a.desktop"
    // has 9 characters against the extension's 8.
    return name.size() > extension.size() && name.ends_with(extension);
}

// A hidden link counts when it leads to a readable file whose own name is visible.
bool isVisibleLinkTarget(const fs::path& link) {
    std::error_code error;
    // Resolves the whole chain of links, so the name and type checked below are those of the final
    // file. A dangling or circular link ends in an error here.
    const fs::path target = fs::canonical(link, error);
    if (error || isHiddenName(target)) return false;
    if (!fs::is_regular_file(target, error) || error) return false;
    return ::access(target.c_str(), R_OK) == 0;
}

struct ScanResult {
    std::vector<DesktopFile> files;
    // Every folder entered, for noticing a change later.
    std::vector<fs::path> visited;
};

void scanFolder(const fs::path& root, const fs::path& folder, int depth, ScanResult& result) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    result.visited.push_back(folder);
    std::vector<fs::directory_entry> items;
    for (const fs::directory_entry& item : entries) items.push_back(item);
    // The system lists a folder in no fixed order. Sorting makes the outcome repeatable when two
    // files share an id, since the earlier one wins in the index.
    std::sort(items.begin(), items.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });

    for (const fs::directory_entry& item : items) {
        const fs::path& path = item.path();
        // A fresh code for each item: an entry's cached answers leave a code as it was.
        error.clear();
        const bool isLink = item.is_symlink(error);
        if (error) continue;
        if (isHiddenName(path)) {
            if (isLink && hasDesktopExtension(path) && isVisibleLinkTarget(path)) {
                if (auto id = desktopFileID(root, path)) result.files.push_back(DesktopFile{std::move(*id), path});
            }
            continue;
        }
        if (isLink) {
            // Followed only to a file: a link to a folder could lead anywhere, in circles too.
            const fs::file_status target = fs::status(path, error);
            if (error || !fs::is_regular_file(target) || !hasDesktopExtension(path)) continue;
            if (auto id = desktopFileID(root, path)) result.files.push_back(DesktopFile{std::move(*id), path});
            continue;
        }
        error.clear();
        if (item.is_directory(error)) {
            // The applications folder itself is depth 0, so with a limit of 8 a folder at depth 8
            // is still listed but its subfolders are not.
            if (depth < maximumDepth) scanFolder(root, path, depth + 1, result);
            continue;
        }
        error.clear();
        if (item.is_regular_file(error) && hasDesktopExtension(path)) {
            if (auto id = desktopFileID(root, path)) result.files.push_back(DesktopFile{std::move(*id), path});
        }
    }
}

ScanResult scanAll(const std::vector<fs::path>& folders) {
    ScanResult result;
    for (const fs::path& folder : folders) {
        std::error_code error;
        // The applications folder itself may be a link (to a folder kept elsewhere); below it no link is followed.
        if (!fs::is_directory(folder, error)) continue;
        // The first argument stays the same through the recursion, since ids are formed from the
        // path below it; the second moves down.
        scanFolder(folder, folder, 0, result);
    }
    return result;
}

// None for a missing folder as well as for one whose time cannot be read; the stamps treat both as
// not existing.
std::optional<fs::file_time_type> modificationTime(const fs::path& folder) {
    std::error_code error;
    const auto time = fs::last_write_time(folder, error);
    if (error) return std::nullopt;
    return time;
}

bool asciiEqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z only, whatever the locale. Other bytes, such as those of accented UTF-8
        // letters, must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

std::vector<fs::path> applicationFolders() {
    return applicationFolders(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("XDG_DATA_DIRS"));
}

std::vector<fs::path> applicationFolders(const char* dataHome, const char* home, const char* dataDirs) {
    std::vector<fs::path> folders;
    // An unset, empty or relative data home falls back to the home folder. If that is unusable
    // too, the list has no user folder and begins with the system ones.
    if (dataHome && dataHome[0] == '/') {
        folders.push_back(fs::path(dataHome) / "applications");
    } else if (home && home[0] == '/') {
        folders.push_back(fs::path(home) / ".local/share/applications");
    }
    const std::string_view dirs = dataDirs && dataDirs[0] ? dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // With "/a:/b" (size 5) start goes 0, 3, 6 and the loop ends. After a trailing ":" start
    // equals the size, where substr is still valid and gives an empty entry that is skipped.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string_view::npos) end = dirs.size();
        const std::string_view dir = dirs.substr(start, end - start);
        if (dir.starts_with('/')) {
            fs::path folder = fs::path(dir) / "applications";
            // A repeated folder keeps its first, more important place and is not scanned twice.
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(std::move(folder));
        }
        start = end + 1;
    }
    return folders;
}

std::optional<std::string> desktopFileID(const fs::path& folder, const fs::path& file) {
    if (!hasDesktopExtension(file)) return std::nullopt;
    // Normal first: "sub/../../x.desktop" only seems to be below the folder.
    const fs::path relative = file.lexically_normal().lexically_relative(folder.lexically_normal());
    // An empty result means no relative path exists, for example between an absolute and a
    // relative one. A leading ".." means the file lies outside the folder.
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
    std::string id = relative.string();
    id.resize(id.size() - extension.size());
    // "kde/a.desktop" and "kde-a.desktop" both become "kde-a", so ids can collide even within one
    // folder.
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

std::vector<DesktopFile> scanDesktopFiles(const std::vector<fs::path>& folders) { return scanAll(folders).files; }

std::expected<DesktopEntry, std::string> readDesktopFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::unexpected("The desktop entry " + path.string() + " cannot be read.");
    std::string text;
    char buffer[16384];
    // The last, short read sets the fail state yet still delivers bytes, so gcount keeps the loop
    // going for them. The limit is tested per chunk: 64 full buffers of 16384 are exactly 1 MiB
    // and pass, while a longer file is refused without reading the rest of it.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(stream.gcount()));
        if (text.size() > maximumFileSize) {
            return std::unexpected("The desktop entry " + path.string() + " is too large.");
        }
    }
    if (stream.bad()) return std::unexpected("The desktop entry " + path.string() + " cannot be read.");
    return DesktopEntry::parse(text);
}

std::shared_ptr<const DesktopApplicationIndex> DesktopApplicationIndex::scan(std::vector<fs::path> folders) {
    auto index = std::make_shared<DesktopApplicationIndex>();
    const ScanResult result = scanAll(folders);
    for (const fs::path& folder : folders) {
        const auto time = modificationTime(folder);
        // A missing folder gets a stamp too, so that its later appearance counts as a change; its
        // placeholder time is never compared.
        index->stamps_.push_back(FolderStamp{folder, time.has_value(), time.value_or(fs::file_time_type{})});
    }
    for (const fs::path& folder : result.visited) {
        // The given folders were stamped above, missing ones included. This test needs the list,
        // so it must run before the list is moved into the index.
        if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
        const auto time = modificationTime(folder);
        index->stamps_.push_back(FolderStamp{folder, time.has_value(), time.value_or(fs::file_time_type{})});
    }
    index->folders_ = std::move(folders);

    std::vector<std::string> decided; // ids whose first readable entry has been seen
    for (const DesktopFile& file : result.files) {
        if (std::find(decided.begin(), decided.end(), file.id) != decided.end()) continue;
        auto entry = readDesktopFile(file.path);
        // An unreadable, oversized or malformed file is skipped: a later folder may still have the id.
        if (!entry) continue;
        // Marked before the next check, so a deleted or non-application entry still claims its id:
        // a user's "firefox" with Hidden=true keeps the system's "firefox" out.
        decided.push_back(file.id);
        if (entry->flag("Hidden") || !entry->isApplication()) continue;
        index->applications_.push_back(Application{file.id, file.path, std::move(*entry)});
    }
    // find does a binary search and needs this order. The ids are distinct here, as each was
    // decided once.
    std::sort(index->applications_.begin(), index->applications_.end(),
              [](const Application& a, const Application& b) { return a.id < b.id; });
    return index;
}

const DesktopApplicationIndex::Application* DesktopApplicationIndex::find(std::string_view id) const {
    const auto found = std::lower_bound(applications_.begin(), applications_.end(), id,
                                        [](const Application& a, std::string_view wanted) { return a.id < wanted; });
    // lower_bound gives the first id not less than the wanted one, which may be another: looking
    // for "b" among "a" and "c" lands on "c". The pointer returned is good as long as the index
    // lives.
    if (found == applications_.end() || found->id != id) return nullptr;
    return &*found;
}

std::optional<std::string> DesktopApplicationIndex::applicationIDForWindowClass(std::string_view instance,
                                                                                std::string_view className) const {
    // Each pass tries both names, the class first, before a weaker kind of match gets its turn.
    // With class "Gimp-2.10", instance "gimp" and no StartupWMClass match, the second pass finds
    // an entry with the id "gimp". Among equal matches for a name the lowest id wins.
    const std::string_view names[] = {className, instance};
    for (const std::string_view name : names) {
        if (name.empty()) continue;
        for (const Application& application : applications_) {
            // An entry without the key yields no value, which equals no name. Skipping empty names
            // keeps a key that is present but empty from matching.
            if (application.entry.string("StartupWMClass") == name) return application.id;
        }
    }
    for (const std::string_view name : names) {
        if (name.empty()) continue;
        if (find(name)) return std::string(name);
    }
    for (const std::string_view name : names) {
        if (name.empty()) continue;
        for (const Application& application : applications_) {
            if (asciiEqualIgnoringCase(application.id, name)) return application.id;
        }
    }
    return std::nullopt;
}

bool DesktopApplicationIndex::isOutdated() const {
    for (const FolderStamp& stamp : stamps_) {
        const auto time = modificationTime(stamp.folder);
        if (time.has_value() != stamp.existed) return true;
        // Any difference counts, also a time that went backwards, as when a folder is replaced by
        // an older copy.
        if (time && *time != stamp.modified) return true;
    }
    return false;
}

} // namespace lorvo
