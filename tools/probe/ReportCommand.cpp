// SPDX-License-Identifier: MIT
#include "ProbeInput.h"
#include "app/ProblemReport.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimPasteboard.h"

#include <cmath>

namespace lorvo::probe {
namespace {

// Builds a problem report from facts given as JSON and answers with one line. runReport reads and
// checks the whole input first, then composes the body from a GivenLog and a fixed environment. It
// sends that body through a ProblemReporter whose mail opener and pasteboard are simulated, and
// records the link, alert and clipboard text that come out. Time is the input's "now", not the
// machine's clock.
const Json& requiredField(const Json& input, const char* key) {
    const auto found = input.find(key);
    if (found == input.end()) throw UnusableInput(std::string("Expected \"") + key + "\".");
    return *found;
}

std::string requiredText(const Json& input, const char* key) {
    const Json& value = requiredField(input, key);
    if (!value.is_string()) throw UnusableInput(std::string("Expected a text as \"") + key + "\".");
    return value.get<std::string>();
}

double requiredSeconds(const Json& value, const std::string& what) {
    if (!value.is_number()) throw UnusableInput("Expected seconds as " + what + ".");
    return value.get<double>();
}

// An information-list entry: only a text counts.
std::optional<std::string> bundleEntry(const Json& input, const char* key) {
    const auto found = input.find(key);
    // A missing key and a value of another type are treated alike, without an error: "version": 3
    // reads as no version.
    if (found == input.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

LogLevel readLevel(const Json& value) {
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        // The spelling comes from logLevelName and must match exactly. A level added to this list
        // also belongs in the message below.
        for (const LogLevel level :
             {LogLevel::debug, LogLevel::info, LogLevel::notice, LogLevel::error, LogLevel::fault}) {
            if (logLevelName(level) == name) return level;
        }
    }
    throw UnusableInput("Expected \"level\" of an entry: debug, info, notice, error or fault.");
}

// The process's log as the input gives it.
class GivenLog final : public Log {
public:
    explicit GivenLog(std::vector<LogEntry> entries) : entries_(std::move(entries)) {}
    // Writes are dropped, so whatever is logged during the run cannot change the given entries.
    void write(std::string_view, std::string_view, LogLevel, std::string) override {}
    std::optional<std::vector<LogEntry>> entries(Date since) const override {
        std::vector<LogEntry> out;
        for (const LogEntry& entry : entries_) {
            // The limit is inclusive: an entry dated exactly `since` is kept. Entries stay in
            // input order, and with no match the result is an empty list, not nullopt.
            if (entry.date >= since) out.push_back(entry);
        }
        return out;
    }

private:
    std::vector<LogEntry> entries_;
};

std::vector<LogEntry> readEntries(const Json& input) {
    const auto found = input.find("entries");
    // A missing list means an empty log, but "entries": null is an error because null is not an
    // array.
    if (found == input.end()) return {};
    if (!found->is_array()) throw UnusableInput("Expected a list as \"entries\".");
    std::vector<LogEntry> entries;
    for (const Json& item : *found) {
        if (!item.is_object()) throw UnusableInput("Expected each entry to be an object.");
        LogEntry entry;
        entry.date = Date::fromUnixSeconds(requiredSeconds(requiredField(item, "time"), "\"time\" of an entry"));
        entry.subsystem = requiredText(item, "subsystem");
        entry.category = requiredText(item, "category");
        entry.level = readLevel(requiredField(item, "level"));
        entry.message = requiredText(item, "message");
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The stand-in for the locale's standard time style: "HH:MM:SS" of the time in UTC.
std::string utcClockText(Date date) {
    const double seconds = std::floor(date.unixSeconds());
    // fmod keeps the sign of its dividend, so a day's length is added before the second fmod. Time
    // -1 gives 86399, shown as "23:59:59"; 90061 gives 3661, shown as "01:01:01".
    const int day = static_cast<int>(std::fmod(std::fmod(seconds, 86400.0) + 86400.0, 86400.0)) % 86400;
    // The braces build a string of two characters, where parentheses would mean a count and a
    // character. Values must lie between 0 and 99.
    const auto twoDigits = [](int value) { return std::string{char('0' + value / 10), char('0' + value % 10)}; };
    return twoDigits(day / 3600) + ":" + twoDigits(day / 60 % 60) + ":" + twoDigits(day % 60);
}

} // namespace

// report: the problem report's body, subject and mail link, and the clipboard fallback.
void runReport(const Json& input, ProbeOutput& output) {
    if (!input.is_object()) throw UnusableInput("Expected an object.");
    const std::string status = requiredText(input, "status");
    BundleInfo bundle;
    bundle.supportAddress = requiredText(input, "address");
    bundle.displayName = bundleEntry(input, "displayName");
    bundle.shortVersion = bundleEntry(input, "version");
    bundle.version = bundleEntry(input, "build");
    const std::string os = requiredText(input, "os");
    const std::string model = requiredText(input, "model");
    const Date now = Date::fromUnixSeconds(requiredSeconds(requiredField(input, "now"), "\"now\""));
    const auto entries = readEntries(input);
    // The result the simulated mail opener reports; true unless the input says otherwise.
    bool mailOpens = true;
    if (const auto found = input.find("mailOpens"); found != input.end()) {
        if (!found->is_boolean()) throw UnusableInput("Expected true or false as \"mailOpens\".");
        mailOpens = found->get<bool>();
    }

    // The lambdas hold their own copies of `os` and `model`, so the environment does not depend on
    // these locals.
    const ProblemEnvironment environment{bundle, [os] { return os; }, [model] { return model; }, utcClockText};
    const GivenLog log(entries);
    const std::string body =
        std::string(ProblemReporter::bodyStart) + problemDiagnostics(status, environment, log, now);

    ManualScheduler scheduler(now);
    auto pasteboard = std::make_shared<SimPasteboard>();
    std::optional<std::string> link;
    // The opener records the link and calls the completion before it returns. The scheduler is not
    // advanced afterwards, so the line below reflects the state right after sendProblemReport.
    ProblemReporter reporter(
        scheduler, std::make_shared<GivenLog>(entries), environment,
        [&](const std::string& url, std::function<void(bool)> completion) {
            link = url;
            completion(mailOpens);
        },
        pasteboard);
    std::optional<ProblemReportAlert> alert;
    // Set before the report is sent, since an alert raised during sending would otherwise be lost.
    reporter.onAlert = [&](const ProblemReportAlert& shown) { alert = shown; };
    reporter.sendProblemReport(body);

    // Composed again from the same body because the opener receives just a link, not the subject.
    // Its link also fills in when the opener was not called.
    const auto mail = problemReportMail(body, appDisplayName(bundle), bundle.supportAddress);
    Json line{{"body", body}, {"subject", mail.subject}, {"link", link.value_or(mail.link)}};
    // The pasteboard is read only if an alert appeared. Otherwise "clipboard" is null, and both
    // keys are written either way, so a line's shape stays the same.
    const auto clipboard = alert ? pasteboard->string(Pasteboard::plainTextType) : std::nullopt;
    line["clipboard"] = clipboard ? Json(*clipboard) : Json(nullptr);
    line["alert"] = alert ? Json{{"message", alert->message}, {"informative", alert->informativeText}} : Json(nullptr);
    output.line(std::move(line));
}

} // namespace lorvo::probe
