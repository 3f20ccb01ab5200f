// SPDX-License-Identifier: MIT
#include "platform/sim/RecordingWorkspace.h"

#include "platform/sim/SimImage.h"

namespace lorvo {

// Looks applications and icons up in maps that the test fills, and turns each open request into a
// recorded entry plus a callback. The open methods record first, then build the answer and hand it
// to `answer`, which runs it at once or queues it for `answerPending`. Bundle identifier lookups
// go to `lookups`, everything else to `requests`.
std::optional<std::filesystem::path> RecordingWorkspace::urlForApplication(std::string_view bundleIdentifier) {
    lookups.emplace_back(bundleIdentifier);
    const auto found = applications.find(bundleIdentifier);
    if (found == applications.end()) return std::nullopt;
    return found->second;
}

void RecordingWorkspace::openApplication(const std::filesystem::path& application, LaunchCompletion completion) {
    requests.push_back(Request{Request::Kind::openApplication, application.string()});
    // A default-constructed result holds a value, so without a launch error the completion hears
    // success.
    std::expected<void, std::string> result;
    if (launchError) result = std::unexpected(*launchError);
    answer([completion = std::move(completion), result] { completion(result); });
}

void RecordingWorkspace::openFile(const std::filesystem::path& file, OpenCompletion completion) {
    requests.push_back(Request{Request::Kind::openFile, file.string()});
    // The outcome is captured here, so changing `refusesFiles` while the answer waits does not
    // alter it.
    answer([completion = std::move(completion), opened = !refusesFiles] { completion(opened); });
}

void RecordingWorkspace::openURL(const std::string& url, OpenCompletion completion) {
    requests.push_back(Request{Request::Kind::openURL, url});
    answer([completion = std::move(completion), opened = !refusesURLs] { completion(opened); });
}

std::shared_ptr<Image> RecordingWorkspace::icon(const std::filesystem::path& application) {
    requests.push_back(Request{Request::Kind::icon, application.string()});
    const auto found = icons.find(application);
    if (found == icons.end()) return nullptr;
    return std::make_shared<SimImage>(found->second);
}

void RecordingWorkspace::answer(std::function<void()> answer) {
    if (answersLater) {
        pending_.push_back(std::move(answer));
    } else {
        answer();
    }
}

void RecordingWorkspace::answerPending() {
    // An answer may make another request, which can append to `pending_`. Looping over a batch
    // moved out first keeps the iterators valid and leaves such a new answer for the next call.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& answer : pending) answer();
}

} // namespace lorvo
