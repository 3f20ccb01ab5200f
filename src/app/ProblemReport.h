// SPDX-License-Identifier: MIT
#pragma once

#include "app/BundleInfo.h"
#include "base/LivenessToken.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "platform/Scheduler.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lorvo {

// What the problem report's diagnostics read of the host. The functions run
// away from the main thread.
struct ProblemEnvironment {
    BundleInfo bundle;
    // The distribution's name and version and the kernel's release.
    std::function<std::string()> operatingSystemVersion;
    // The computer's model; empty when unknown.
    std::function<std::string()> machineModel;
    // A time of day in the user's standard time style.
    std::function<std::string(Date)> timeText;
};

// The time of day of `date` in the user's locale and time zone, in the
// locale's standard time style (with seconds).
std::string localeTimeText(Date date);

// The application's own error and fault entries of the 24 hours before `now`,
// one line per distinct "[category] message", counted, dated by its latest
// occurrence: the latest `limit` of them, oldest first. None when the log
// cannot be read.
std::vector<std::string> recentLoggedErrors(const Log& log, Date now, std::size_t limit,
                                            const std::function<std::string(Date)>& timeText);

// The diagnostics lines of a report, joined by line feeds. Reads the log, so
// it is called away from the main thread.
std::string problemDiagnostics(const std::string& status, const ProblemEnvironment& environment, const Log& log,
                               Date now);

// Percent-encoding of the mail link: letters, marks and digits of every script
// and "-", ".", "_", "~" stay; every other character is written as its UTF-8
// bytes, each "%" and two upper-case hexadecimal digits. Bytes that are no
// UTF-8 count as U+FFFD.
std::string percentEncodedForMail(std::string_view text);

struct ProblemReportMail {
    std::string subject;
    std::string link;
};
ProblemReportMail problemReportMail(const std::string& body, const std::string& displayName,
                                    const std::string& supportAddress);

// The alert shown when the report went to the clipboard.
struct ProblemReportAlert {
    std::string message;
    std::string informativeText;

    friend bool operator==(const ProblemReportAlert&, const ProblemReportAlert&) = default;
};

// Composes a problem report and hands it to the user's mail application, or
// puts it on the clipboard when no mail application takes it. Nothing here
// logs, so a report never adds to the errors a later report lists. Main thread.
class ProblemReporter {
public:
    static constexpr std::string_view bodyStart = "What happened?\n\n\n\n---\n";
    static constexpr std::size_t errorLimit = 15;

    // Opens a link with the desktop's handler (the workspace's openURL) and
    // tells, on the main thread, whether something took it.
    using OpenURL = std::function<void(const std::string& url, std::function<void(bool opened)> completion)>;

    ProblemReporter(Scheduler& scheduler, std::shared_ptr<const Log> log, ProblemEnvironment environment,
                    OpenURL openURL, std::shared_ptr<Pasteboard> pasteboard);
    ~ProblemReporter();
    ProblemReporter(const ProblemReporter&) = delete;
    ProblemReporter& operator=(const ProblemReporter&) = delete;

    // Gathers the diagnostics in the background, then sends the report from
    // the main thread. Returns at once.
    void reportProblem(std::string status);
    // Opens the mail message, or falls back to the clipboard and the alert
    // once the desktop said that nothing took the link.
    void sendProblemReport(const std::string& body);

    // Shows the alert modally (the shell's); called on the main thread.
    std::function<void(const ProblemReportAlert&)> onAlert;

private:
    void copyToClipboard(const std::string& body);

    Scheduler& scheduler_;
    std::shared_ptr<const Log> log_;
    ProblemEnvironment environment_;
    OpenURL openURL_;
    std::shared_ptr<Pasteboard> pasteboard_;
    std::shared_ptr<SerialQueue> queue_;
    LivenessToken<ProblemReporter> self_{this};
};

} // namespace lorvo
