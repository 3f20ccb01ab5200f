// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FilePanels.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// Panels answered by the test and files kept in memory. Each panel takes the
// next answer the test queued (cancelled when none is left) and is recorded.
class SimFilePanels final : public FilePanels {
public:
    struct Request {
        enum class Kind { open, save };
        Kind kind;
        std::string suggestedName; // empty for an open panel

        friend bool operator==(const Request&, const Request&) = default;
    };

    std::optional<std::filesystem::path> chooseJSONFileToOpen() override;
    std::optional<std::filesystem::path> chooseJSONFileToSave(const std::string& suggestedName) override;
    std::expected<Bytes, FileAccessError> read(const std::filesystem::path& file, std::uint64_t maximumBytes) override;
    std::expected<void, FileAccessError> writeAtomically(const std::filesystem::path& file,
                                                         const Bytes& bytes) override;

    // The next panel's answer; none stands for Cancel.
    void answerNextPanel(std::optional<std::filesystem::path> file) { answers.push_back(std::move(file)); }

    std::vector<std::optional<std::filesystem::path>> answers;
    std::vector<Request> requests;
    std::map<std::filesystem::path, Bytes> files;
    // Reads of files that are absent fail with this text, as the system's would.
    std::string missingFileText = "No such file or directory";
    // While set, every write fails with this text and changes nothing.
    std::optional<std::string> writeFailure;
    // Bytes handed to the reader so far, so tests can see that a file was not read.
    std::uint64_t bytesRead = 0;

private:
    std::optional<std::filesystem::path> nextAnswer();
};

} // namespace lorvo
