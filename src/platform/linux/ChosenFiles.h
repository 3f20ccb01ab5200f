// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FilePanels.h"

#include <cstdint>
#include <expected>
#include <filesystem>

namespace lorvo {

// Reading and writing the whole files that the user chose in a panel.

// The whole regular file. A file larger than `maximumBytes` is refused as
// `tooLarge` before anything is read; anything but a regular file (a folder,
// a pipe, a device) is refused without waiting on it.
std::expected<Bytes, FileAccessError> readChosenFile(const std::filesystem::path& file, std::uint64_t maximumBytes);

// Replaces `file` with `bytes` so that it holds the old or the new contents,
// never a part: a new file beside it is written, flushed to disk and renamed
// over it. A file that was there keeps its permissions; a new one gets those
// the user's file-creation mask gives.
std::expected<void, FileAccessError> replaceChosenFile(const std::filesystem::path& file, const Bytes& bytes);

} // namespace lorvo
