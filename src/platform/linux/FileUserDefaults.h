// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lorvo {

// A user-defaults suite kept in one JSON file, "<suite>.json" in the given
// folder. The file is read again on every call, so what another process or an
// earlier run wrote is what the next read sees, and every write replaces the
// file atomically (a temporary file next to it, flushed to disk, then renamed
// over it), so a crash leaves either the old or the new file.
//
// The file holds one JSON object from key to value: booleans, numbers and
// texts as themselves, bytes as {"bytes": Base64 text}, objects as
// {"object": {…}}. Entries of any other form are ignored when reading and
// kept as they are when the file is rewritten.
//
// A file that is not a JSON object is never overwritten: it is renamed to
// "<suite>.json.corrupt" (or "….corrupt-2", "-3" … when that name is taken),
// the error is logged, and the suite reads as empty. A file that exists but
// cannot be read makes the suite read as empty and refuse writes.
class FileUserDefaults final : public UserDefaults {
public:
    // $XDG_CONFIG_HOME/app.lorvo, or ~/.config/app.lorvo; none when neither
    // variable gives an absolute path.
    static std::optional<std::filesystem::path> defaultDirectory();

    FileUserDefaults(const std::filesystem::path& directory, std::string_view suiteName, std::shared_ptr<Log> log);

    const std::filesystem::path& file() const { return file_; }

    std::optional<UserDefaultsValue> object(std::string_view key) const override;
    bool set(std::string_view key, UserDefaultsValue value) override;
    bool remove(std::string_view key) override;
    void registerDefaults(const std::map<std::string, UserDefaultsValue>& defaults) override;

private:
    struct Contents {
        Json entries = Json::object();
        bool writable = true; // false when an existing file could not be read or set aside
    };

    Contents read() const;
    // False when the file could not be renamed (it then stays, and is not written).
    bool setAside() const;
    bool replace(std::string_view key, const std::optional<UserDefaultsValue>& value);
    bool writeAtomically(const std::string& text) const;

    std::filesystem::path file_;
    Logger logger_;
    mutable std::mutex mutex_;
    std::map<std::string, UserDefaultsValue, std::less<>> registered_;
};

} // namespace lorvo
