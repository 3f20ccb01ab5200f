// SPDX-License-Identifier: MIT
#include "platform/linux/ShortcutsFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvo::shortcuts {
namespace {

namespace fs = std::filesystem;

// Locked in place of the index, which writeIndex replaces by rename: a lock on the old file would
// not hold off a process that opens the new one.
constexpr const char* lockName = ".identifiers.lock";

// Reads errno, so it must be called before anything else can change it.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// A file of the folder that is a Shortcut. A name with a line break could not
// be listed one a line, so it is none.
bool isShortcut(const fs::path& path) {
    const std::string name = path.filename().string();
    // The leading dot also keeps out the index, its temporary copy and the lock file.
    if (name.empty() || name.front() == '.' || name.find('\n') != std::string::npos) return false;
    struct stat info;
    // stat follows links, so a link is judged by its target and a dangling one fails. The regular
    // file test is needed because folders usually pass X_OK too.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// "UUID name" lines; anything else is passed over.
std::map<std::string, UUID> readIndex(const fs::path& file) {
    std::map<std::string, UUID> index;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // An index that cannot be opened reads as empty, as it does before the first listing.
    if (fd < 0) return index;
    std::string text;
    char buffer[8192];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break still counts.
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // The UUID takes positions 0 to 35, the space 36 and the name starts at 37, so 38
        // characters is the shortest line, with a one-letter name. Names may themselves contain
        // spaces.
        if (line.size() < 38 || line[36] != ' ') continue;
        // When a name appears twice, emplace keeps the first identifier.
        if (const auto id = UUID::parse(line.substr(0, 36))) index.emplace(std::string(line.substr(37)), *id);
    }
    return index;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text: if 60 of 100 bytes went out, the next call
        // starts at offset 60 with 40 left.
        const ssize_t wrote = ::write(fd, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR) continue;
        // Zero counts as failure too, so the loop cannot spin without progress.
        if (wrote <= 0) return false;
        written += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Written beside it and renamed into place: a reader sees the old index or the new one.
std::expected<void, std::string> writeIndex(const fs::path& file, const std::map<std::string, UUID>& index) {
    std::string text;
    for (const auto& [name, id] : index) text += id.uuidString() + " " + name + "\n";
    // The temporary name is fixed, so two writers would overwrite each other's copy: list() calls
    // this while it has the FolderLock.
    const fs::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(systemError(temporary.string()));
    // Flushed before the rename, so that a crash does not leave the index name on contents that
    // never reached the disk.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // close may change errno, and the message has to tell of the write or fsync that failed.
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        errno = savedErrno;
        const std::string failure = systemError(temporary.string());
        ::unlink(temporary.c_str());
        return std::unexpected(failure);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const std::string failure = systemError(file.string());
        ::unlink(temporary.c_str());
        return std::unexpected(failure);
    }
    return {};
}

// Held while the index is read, extended and written.
class FolderLock {
public:
    // Blocks until other holders let go; a signal that interrupts the wait only restarts it.
    explicit FolderLock(const fs::path& folder)
        : fd_(::open((folder / lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    // Closing the descriptor gives up the lock. The file stays: if it were removed, a waiter on
    // the old file and a newcomer creating another could both hold a lock.
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

std::optional<fs::path> ShortcutsFolder::defaultFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty value is passed over and HOME is tried instead.
    if (config && config[0] == '/') return fs::path(config) / "app.lorvo" / "shortcuts";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".config" / "app.lorvo" / "shortcuts";
    return std::nullopt;
}

std::expected<std::vector<Shortcut>, std::string> ShortcutsFolder::list() const {
    std::error_code error;
    // Tested before the lock is taken, because the lock file cannot be created in a missing folder
    // and the listing would fail instead of being empty.
    if (!fs::is_directory(folder_, error)) return std::vector<Shortcut>{};
    std::vector<fs::path> files;
    // The error_code forms do not throw; a failure ends the loop and is reported after it, so a
    // partial listing is never returned or saved.
    for (fs::directory_iterator entries(folder_, error), end; !error && entries != end; entries.increment(error)) {
        if (isShortcut(entries->path())) files.push_back(entries->path());
    }
    if (error) return std::unexpected(folder_.string() + ": " + error.message());

    // Lives until the function returns, so it covers both the read and the write of the index.
    const FolderLock lock(folder_);
    if (!lock.held()) return std::unexpected(systemError((folder_ / lockName).string()));
    const fs::path indexFile = folder_ / indexName;
    const std::map<std::string, UUID> known = readIndex(indexFile);
    // Only the Shortcuts there now are kept: one removed and put back is a new one.
    std::map<std::string, UUID> index;
    std::vector<Shortcut> shortcuts;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const auto found = known.find(name);
        // The file name is the key: a renamed Shortcut gets a new identifier, while one whose
        // contents changed keeps its own.
        const UUID id = found != known.end() ? found->second : UUID::random();
        index.emplace(name, id);
        shortcuts.push_back(Shortcut{name, id, file});
    }
    // Differs for removals as well as additions: with a and b known and only a left, the index is
    // rewritten with a alone. An unchanged folder causes no write.
    if (index != known) {
        if (auto written = writeIndex(indexFile, index); !written) return std::unexpected(written.error());
    }
    std::sort(shortcuts.begin(), shortcuts.end(), [](const Shortcut& a, const Shortcut& b) { return a.name < b.name; });
    return shortcuts;
}

std::optional<Shortcut> ShortcutsFolder::find(std::string_view identifier) const {
    const auto id = UUID::parse(identifier);
    if (!id) return std::nullopt;
    // Needs no lock, since the rename swaps whole files. The map is ordered by name, so an
    // identifier is found by going through it.
    for (const auto& [name, known] : readIndex(folder_ / indexName)) {
        if (known != *id) continue;
        // The index names a file of this folder only: a name is never a path.
        if (name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
        const fs::path path = folder_ / name;
        // The index may be older than the folder: the file can have been removed or lost its
        // execute permission since the last listing.
        if (!isShortcut(path)) return std::nullopt;
        return Shortcut{name, known, path};
    }
    return std::nullopt;
}

int runShortcutsCommand(const std::vector<std::string_view>& arguments, const ShortcutsFolder& folder,
                        std::string& standardOutput, std::string& standardError, std::optional<fs::path>& program) {
    const std::string usage = "usage: lorvo-shortcuts list [--show-identifiers]\n"
                              "       lorvo-shortcuts run IDENTIFIER\n";
    if (arguments.empty()) {
        standardError += usage;
        // 64 answers a command line that does not fit the usage, 1 a request that was understood
        // but failed.
        return 64;
    }
    if (arguments[0] == "list" &&
        (arguments.size() == 1 || (arguments.size() == 2 && arguments[1] == "--show-identifiers"))) {
        const auto shortcuts = folder.list();
        if (!shortcuts) {
            standardError += "lorvo-shortcuts: " + shortcuts.error() + "\n";
            return 1;
        }
        const bool identifiers = arguments.size() == 2;
        for (const Shortcut& shortcut : *shortcuts) {
            standardOutput += shortcut.name;
            if (identifiers) standardOutput += " (" + shortcut.id.uuidString() + ")";
            standardOutput += "\n";
        }
        return 0;
    }
    if (arguments[0] == "run" && arguments.size() == 2) {
        const auto shortcut = folder.find(arguments[1]);
        if (!shortcut) {
            standardError += "lorvo-shortcuts: no Shortcut has the identifier " + std::string(arguments[1]) + ".\n";
            return 1;
        }
        // Nothing is started here; the caller gets an absolute path, which spares it from
        // depending on the working directory.
        program = fs::absolute(shortcut->path);
        return 0;
    }
    standardError += usage;
    return 64;
}

} // namespace lorvo::shortcuts
