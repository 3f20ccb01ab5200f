// SPDX-License-Identifier: MIT
#pragma once

#include "platform/posix/FileDescriptor.h"

#include <expected>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <utility>

namespace lorvo {

// The error text of an errno value.
std::string systemErrorText(int number);

// Reads everything `fd` gives up to its end; false on a read error (errno set).
bool readAll(int fd, std::string& out);
// Writes all of `text`; false on a write error (errno set).
inline bool writeAll(int fd, const std::string& text) { return writeAll(fd, text.data(), text.size()); }

// The whole file, or the errno value of the failure.
std::expected<std::string, int> readFile(const std::filesystem::path& file);

// Replaces `file` with `text` so that a reader sees the old or the new
// contents, never a part: written to a new file in the same folder with
// `mode`, flushed, and renamed over the old one. The folder must exist. The
// errno value of the failing step.
std::expected<void, int> writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                                             mode_t mode = 0600);

} // namespace lorvo
