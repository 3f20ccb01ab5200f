// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <string>
#include <string_view>

namespace lorvo {

// The error of a user-visible Mac action failure: one case, `unavailable`,
// carrying the complete message, which is also its description.
class MacActionError : public Error {
public:
    enum class Case { unavailable };

    static MacActionError unavailable(std::string_view message) { return MacActionError(std::string(message)); }

    Case kind() const { return Case::unavailable; }

    static constexpr std::string_view applicationNotFound =
        "App not found. Choose a replacement in the key’s settings.";
    static constexpr std::string_view fileNotFound =
        "File not found or inaccessible. Choose it again in the key’s settings.";
    static constexpr std::string_view linkNotOpened = "The link could not be opened.";
    static constexpr std::string_view shortcutsFailed =
        "The Shortcut could not complete the request. Open Lorvo's Shortcuts folder to check its permissions "
        "or choose a replacement.";
    static constexpr std::string_view shortcutListUnreadable =
        "The shortcut list could not be read. Try refreshing it.";

private:
    explicit MacActionError(const std::string& message) : Error(message) {}
};

// Why a step of a Mac action, or a Shortcut listing, did not succeed: it was
// cancelled, or an error stopped it (a MacActionError, or the platform's own
// error, by its description).
struct ActionFailure {
    bool cancelled = false;
    std::string description;

    static ActionFailure cancellation() { return ActionFailure{true, "The operation was cancelled."}; }
    static ActionFailure error(std::string description) { return ActionFailure{false, std::move(description)}; }
    static ActionFailure from(const Error& error) { return ActionFailure{false, error.what()}; }

    friend bool operator==(const ActionFailure&, const ActionFailure&) = default;
};

} // namespace lorvo
