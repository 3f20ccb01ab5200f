// SPDX-License-Identifier: MIT
#include "platform/sim/SimFilePanels.h"

namespace lorvo {

// Serves queued panel answers first in, first out, and keeps file contents in a map. Both choosers
// record their request before taking an answer, so a cancelled panel is recorded too. Reads and
// writes share `files`, so what was written can be read back.
std::optional<std::filesystem::path> SimFilePanels::nextAnswer() {
    if (answers.empty()) return std::nullopt;
    // A queued none comes out just like an empty queue, but it uses up its place.
    auto answer = std::move(answers.front());
    answers.erase(answers.begin());
    return answer;
}

std::optional<std::filesystem::path> SimFilePanels::chooseJSONFileToOpen() {
    requests.push_back({Request::Kind::open, {}});
    return nextAnswer();
}

std::optional<std::filesystem::path> SimFilePanels::chooseJSONFileToSave(const std::string& suggestedName) {
    requests.push_back({Request::Kind::save, suggestedName});
    return nextAnswer();
}

std::expected<Bytes, FileAccessError> SimFilePanels::read(const std::filesystem::path& file,
                                                          std::uint64_t maximumBytes) {
    const auto found = files.find(file);
    if (found == files.end()) return std::unexpected(FileAccessError{FileAccessError::Case::failed, missingFileText});
    // The limit is inclusive: with a maximum of 10, a file of 10 bytes is read and one of 11 is
    // refused. Refused reads leave `bytesRead` unchanged.
    if (found->second.size() > maximumBytes)
        return std::unexpected(FileAccessError{FileAccessError::Case::tooLarge, {}});
    bytesRead += found->second.size();
    return found->second;
}

std::expected<void, FileAccessError> SimFilePanels::writeAtomically(const std::filesystem::path& file,
                                                                    const Bytes& bytes) {
    if (writeFailure) return std::unexpected(FileAccessError{FileAccessError::Case::failed, *writeFailure});
    files[file] = bytes;
    return {};
}

} // namespace lorvo
