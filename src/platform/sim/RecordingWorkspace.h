// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ObserverList.h"
#include "platform/Workspace.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// A workspace that opens nothing: it knows the applications a test gives it,
// records every request and answers as the test sets it up, at once or when
// the test releases the answers.
class RecordingWorkspace final : public Workspace {
public:
    struct Request {
        enum class Kind { openApplication, openFile, openURL, icon };
        Kind kind;
        std::string target;

        friend bool operator==(const Request&, const Request&) = default;
    };

    // Installed applications: bundle identifier to location.
    std::map<std::string, std::filesystem::path, std::less<>> applications;
    // Icons by location: the name of the image handed out.
    std::map<std::filesystem::path, std::string> icons;
    // The launch fails with this description.
    std::optional<std::string> launchError;
    bool refusesFiles = false;
    bool refusesURLs = false;
    // Answers wait in `pendingAnswers` until `answerPending`.
    bool answersLater = false;

    std::vector<Request> requests;
    std::vector<std::string> lookups;

    std::optional<std::filesystem::path> urlForApplication(std::string_view bundleIdentifier) override;
    void openApplication(const std::filesystem::path& application, LaunchCompletion completion) override;
    void openFile(const std::filesystem::path& file, OpenCompletion completion) override;
    void openURL(const std::string& url, OpenCompletion completion) override;
    std::shared_ptr<Image> icon(const std::filesystem::path& application) override;
    Subscription observeApplications(std::function<void()> onChange) override {
        return applicationObservers_.add(std::move(onChange));
    }
    // The test installed or removed an application.
    void applicationsChanged() const { applicationObservers_.notify(); }

    std::size_t pendingAnswers() const { return pending_.size(); }
    void answerPending();

private:
    void answer(std::function<void()> answer);

    std::vector<std::function<void()>> pending_;
    ObserverList<> applicationObservers_;
};

} // namespace lorvo
