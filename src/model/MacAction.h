// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Json.h"
#include "base/UUID.h"

#include <optional>
#include <string>
#include <variant>

namespace lorvo {

// An application (by bundle identifier) or a Shortcut (by its identifier).
struct NamedActionTarget {
    std::optional<UUID> localID; // the machine-local target record, when there is one
    std::string id;
    std::string name;

    static NamedActionTarget fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const NamedActionTarget&, const NamedActionTarget&) = default;
};

// A file or folder, by its bookmark data.
struct FileActionTarget {
    std::optional<UUID> localID;
    Bytes bookmark; // may be empty when the machine-local record holds it
    std::string name;

    static FileActionTarget fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const FileActionTarget&, const FileActionTarget&) = default;
};

// What a key does outside the keyboard: open an application, a file or a web
// address, or run a Shortcut.
class MacAction {
public:
    enum class Case { application, file, url, shortcut };

    static MacAction application(NamedActionTarget target) { return MacAction(Application{std::move(target)}); }
    static MacAction file(FileActionTarget target) { return MacAction(File{std::move(target)}); }
    static MacAction url(std::string address) { return MacAction(Url{std::move(address)}); }
    static MacAction shortcut(NamedActionTarget target) { return MacAction(Shortcut{std::move(target)}); }

    Case kind() const { return static_cast<Case>(value_.index()); }
    // The payload of the case, or null for another case.
    const NamedActionTarget* asApplication() const;
    const FileActionTarget* asFile() const;
    const std::string* asURL() const;
    const NamedActionTarget* asShortcut() const;

    // "Open Mail", "Open Report.pdf", "Open https://…", "Run Focus".
    std::string title() const;
    // Whether the action can be run and saved.
    bool isComplete() const;

    // An object with one key naming the case, whose value holds the payload under "_0".
    static MacAction fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const MacAction&, const MacAction&) = default;

private:
    struct Application {
        NamedActionTarget value;
        friend bool operator==(const Application&, const Application&) = default;
    };
    struct File {
        FileActionTarget value;
        friend bool operator==(const File&, const File&) = default;
    };
    struct Url {
        std::string value;
        friend bool operator==(const Url&, const Url&) = default;
    };
    struct Shortcut {
        NamedActionTarget value;
        friend bool operator==(const Shortcut&, const Shortcut&) = default;
    };
    using Value = std::variant<Application, File, Url, Shortcut>;

    explicit MacAction(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace lorvo

template <> struct std::hash<lorvo::NamedActionTarget> {
    std::size_t operator()(const lorvo::NamedActionTarget& target) const noexcept;
};
template <> struct std::hash<lorvo::FileActionTarget> {
    std::size_t operator()(const lorvo::FileActionTarget& target) const noexcept;
};
template <> struct std::hash<lorvo::MacAction> {
    std::size_t operator()(const lorvo::MacAction& action) const noexcept;
};
