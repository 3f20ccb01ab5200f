// SPDX-License-Identifier: MIT
#include "platform/linux/FileUserDefaults.h"

#include "platform/linux/FileIO.h"
#include "platform/linux/XDGDirectory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvo {
namespace {

// The value of one file entry; none for a form this suite does not write.
std::optional<UserDefaultsValue> decodeEntry(const Json& entry) {
    if (entry.is_boolean()) return UserDefaultsValue::boolean(entry.get<bool>());
    if (entry.is_number()) return UserDefaultsValue::number(entry.get<double>());
    if (entry.is_string()) return UserDefaultsValue::text(entry.get<std::string>());
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    if (const auto bytes = entry.find("bytes"); bytes != entry.end() && bytes->is_string()) {
        if (auto decoded = Base64::decode(bytes->get_ref<const std::string&>())) {
            return UserDefaultsValue::bytes(std::move(*decoded));
        }
        return std::nullopt;
    }
    if (const auto object = entry.find("object"); object != entry.end() && object->is_object()) {
        return UserDefaultsValue::object(*object);
    }
    return std::nullopt;
}

Json encodeEntry(const UserDefaultsValue& value) {
    switch (value.kind()) {
    case UserDefaultsValue::Kind::bytes: return Json{{"bytes", Base64::encode(*value.asBytes())}};
    case UserDefaultsValue::Kind::text: return *value.asText();
    case UserDefaultsValue::Kind::boolean: return *value.asBoolean();
    case UserDefaultsValue::Kind::number: return *value.asNumber();
    case UserDefaultsValue::Kind::object: return Json{{"object", *value.asObject()}};
    }
    return nullptr;
}

} // namespace

std::optional<std::filesystem::path> FileUserDefaults::defaultDirectory() {
    return xdgApplicationDirectory("XDG_CONFIG_HOME", ".config");
}

FileUserDefaults::FileUserDefaults(const std::filesystem::path& directory, std::string_view suiteName,
                                   std::shared_ptr<Log> log)
    : file_(directory / (std::string(suiteName) + ".json")), logger_(std::move(log), "defaults") {}

FileUserDefaults::Contents FileUserDefaults::read() const {
    // Another process may rename a new file into place while this one reads;
    // then the new file is read instead.
    for (int attempt = 0;; ++attempt) {
        FileDescriptor fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd) {
            if (errno == ENOENT) return {};
            logger_.error("Could not read the settings file %{public}s: %{public}s", file_.string(),
                          systemErrorText(errno));
            return {Json::object(), false};
        }
        std::string text;
        if (!readAll(fd.get(), text)) {
            logger_.error("Could not read the settings file %{public}s: %{public}s", file_.string(),
                          systemErrorText(errno));
            return {Json::object(), false};
        }
        try {
            Json entries = JsonText::parse(text);
            if (entries.is_object()) return {std::move(entries), true};
        } catch (const DecodingError&) {
        }
        // Only the file that was read is set aside.
        struct stat opened {};
        struct stat current {};
        const bool stillInPlace = ::fstat(fd.get(), &opened) == 0 && ::stat(file_.c_str(), &current) == 0 &&
                                  opened.st_ino == current.st_ino && opened.st_dev == current.st_dev;
        if (stillInPlace || attempt == 2) return {Json::object(), setAside()};
    }
}

bool FileUserDefaults::setAside() const {
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    for (int number = 2; std::filesystem::exists(aside); ++number) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(number);
    }
    if (::rename(file_.c_str(), aside.c_str()) != 0) {
        logger_.error("The settings file %{public}s is not valid JSON and could not be set aside: %{public}s",
                      file_.string(), systemErrorText(errno));
        return false;
    }
    logger_.error("The settings file %{public}s was not valid JSON; it was kept as %{public}s and the settings start "
                  "empty",
                  file_.string(), aside.string());
    return true;
}

std::optional<UserDefaultsValue> FileUserDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Contents contents = read();
    if (const auto entry = contents.entries.find(key); entry != contents.entries.end()) {
        if (auto value = decodeEntry(*entry)) return value;
    }
    if (const auto registered = registered_.find(key); registered != registered_.end()) return registered->second;
    return std::nullopt;
}

bool FileUserDefaults::set(std::string_view key, UserDefaultsValue value) { return replace(key, value); }

bool FileUserDefaults::remove(std::string_view key) { return replace(key, std::nullopt); }

void FileUserDefaults::registerDefaults(const std::map<std::string, UserDefaultsValue>& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) registered_.insert_or_assign(key, value);
}

bool FileUserDefaults::replace(std::string_view key, const std::optional<UserDefaultsValue>& value) {
    std::lock_guard lock(mutex_);
    Contents contents = read();
    if (!contents.writable) {
        logger_.error("Did not write %{public}s to the settings file %{public}s, which could not be read",
                      std::string(key), file_.string());
        return false;
    }
    const std::string name(key);
    if (value) {
        contents.entries[name] = encodeEntry(*value);
    } else if (contents.entries.erase(name) == 0) {
        return true;
    }
    std::string text;
    try {
        text = JsonText::encode(contents.entries);
    } catch (const EncodingError& error) {
        logger_.error("Could not write %{public}s to the settings file %{public}s: %{public}s", name, file_.string(),
                      std::string(error.what()));
        return false;
    }
    text += '\n';
    return writeAtomically(text);
}

bool FileUserDefaults::writeAtomically(const std::string& text) const {
    const std::filesystem::path directory = file_.parent_path();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        logger_.error("Could not create the settings folder %{public}s: %{public}s", directory.string(),
                      error.message());
        return false;
    }
    if (const auto written = writeFileAtomically(file_, text); !written) {
        logger_.error("Could not write the settings file %{public}s: %{public}s", file_.string(),
                      systemErrorText(written.error()));
        return false;
    }
    return true;
}

} // namespace lorvo
