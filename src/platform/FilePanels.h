// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace lorvo {

// Why a chosen file could not be read or written.
struct FileAccessError {
    enum class Case {
        // The file is larger than the reader's limit; nothing was read.
        tooLarge,
        // The system refused; `description` is its text.
        failed,
    };

    Case kind = Case::failed;
    std::string description;

    friend bool operator==(const FileAccessError&, const FileAccessError&) = default;
};

// The open and save panels, modal: each call returns once the user has chosen
// or cancelled. The files they choose are read and written through the same
// object, whole and at once. Main thread only.
class FilePanels {
public:
    virtual ~FilePanels() = default;

    // An open panel for one JSON file; none when cancelled.
    virtual std::optional<std::filesystem::path> chooseJSONFileToOpen() = 0;
    // A save panel for a JSON file, offering `suggestedName` (already a safe
    // file name); none when cancelled.
    virtual std::optional<std::filesystem::path> chooseJSONFileToSave(const std::string& suggestedName) = 0;

    // The whole file; `tooLarge` without reading when it holds more than
    // `maximumBytes`.
    virtual std::expected<Bytes, FileAccessError> read(const std::filesystem::path& file,
                                                       std::uint64_t maximumBytes) = 0;
    // Replaces the file with `bytes` so that it holds the old or the new
    // contents, never a part.
    virtual std::expected<void, FileAccessError> writeAtomically(const std::filesystem::path& file,
                                                                 const Bytes& bytes) = 0;
};

} // namespace lorvo
