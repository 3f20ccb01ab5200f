// SPDX-License-Identifier: MIT
#include "app/ProblemReport.h"

#include "base/UTF8.h"
#include "base/UnicodeText.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <ctime>
#include <locale.h> // NOLINT(modernize-deprecated-headers): POSIX's newlocale and locale_t

namespace lorvo {
namespace {

// Builds a problem report from the app's state and its logged errors and hands it to the mail app
// as a mailto link. reportProblem has the text gathered on a serial background queue; the result
// comes back to sendProblemReport, which opens the link, and copyToClipboard takes over when there
// is no opener or opening fails. The callbacks hold the reporter weakly, so an answer that arrives
// after its end is dropped.
bool isAlphanumeric(char32_t scalar) {
    switch (u_charType(static_cast<UChar32>(scalar))) {
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: return true;
    default: return false;
    }
}

// The user's time formats, read once from the environment.
locale_t userTimeLocale() {
    static const locale_t locale = [] {
        locale_t user = ::newlocale(LC_TIME_MASK, "", nullptr);
        // Even this can give null, so localeTimeText checks the locale before using it. The locale
        // is kept for the life of the process and not freed.
        return user ? user : ::newlocale(LC_TIME_MASK, "C", nullptr);
    }();
    return locale;
}

// One distinct error: `key` is its text as shown in the report, and `count` starts at 1 for the
// entry that creates it.
struct LoggedError {
    std::string key;
    Date latest;
    int count = 1;
};

} // namespace

std::string localeTimeText(Date date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date.toSystemClock());
    std::tm parts{};
    ::localtime_r(&seconds, &parts);
    std::array<char, 128> buffer{};
    const locale_t locale = userTimeLocale();
    // Without a locale object, strftime formats by the process's own locale. The length is 0 if
    // the text does not fit, because the buffer's content is then unspecified; the result is an
    // empty string.
    const std::size_t length = locale ? ::strftime_l(buffer.data(), buffer.size(), "%X", &parts, locale)
                                      : std::strftime(buffer.data(), buffer.size(), "%X", &parts);
    return std::string(buffer.data(), length);
}

std::vector<std::string> recentLoggedErrors(const Log& log, Date now, std::size_t limit,
                                            const std::function<std::string(Date)>& timeText) {
    // 86400 seconds: the day before `now`.
    const auto entries = log.entries(now.adding(-86400.0));
    if (!entries) return {};
    std::vector<LoggedError> errors;
    for (const LogEntry& entry : *entries) {
        if (entry.subsystem != lorvoLogSubsystem) continue;
        if (entry.level != LogLevel::error && entry.level != LogLevel::fault) continue;
        std::string key = "[" + entry.category + "] " + entry.message;
        // Repeats are folded by category and message together. A at 9:00, B at 9:05 and A at 9:10
        // leave two records, A with count 2 and the time 9:10.
        const auto earlier =
            std::find_if(errors.begin(), errors.end(), [&](const LoggedError& error) { return error.key == key; });
        if (earlier != errors.end()) {
            earlier->latest = entry.date;
            ++earlier->count;
        } else {
            errors.push_back(LoggedError{std::move(key), entry.date});
        }
    }
    // The records stand in order of first appearance, which a repeat can make wrong: in the
    // example above A comes first but is now the later one. Equal times keep their order.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const LoggedError& a, const LoggedError& b) { return a.latest < b.latest; });
    // Keeps the newest errors, which the sort put at the end: 12 errors with a limit of 10 start
    // at index 2. The comparison guards the unsigned subtraction, which would wrap when there are
    // fewer errors than the limit.
    const std::size_t first = errors.size() > limit ? errors.size() - limit : 0;
    std::vector<std::string> lines;
    for (std::size_t i = first; i < errors.size(); ++i) {
        std::string line = timeText(errors[i].latest) + " " + errors[i].key;
        if (errors[i].count >= 2) line += " (\u00D7" + std::to_string(errors[i].count) + ")";
        lines.push_back(std::move(line));
    }
    return lines;
}

// reportProblem calls this on its background queue, so the functions in `environment` run there
// too and must not depend on the main thread.
std::string problemDiagnostics(const std::string& status, const ProblemEnvironment& environment, const Log& log,
                               Date now) {
    const BundleInfo& bundle = environment.bundle;
    const auto errors = recentLoggedErrors(log, now, ProblemReporter::errorLimit, environment.timeText);
    std::vector<std::string> lines = {
        appDisplayName(bundle) + " " + bundle.shortVersion.value_or("?") + " (" + bundle.version.value_or("?") + ")",
        "Linux: " + environment.operatingSystemVersion(),
        "Computer: " + environment.machineModel(),
        "Status: " + status,
        errors.empty() ? "Recent errors: none" : "Recent errors:",
    };
    lines.insert(lines.end(), errors.begin(), errors.end());
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Newlines go between lines, so the text does not end in one.
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

// Leaves letters, marks and digits of any script as they are, plus "-", ".", "_" and "~", and
// writes every other scalar as the hex of its UTF-8 bytes. A space becomes "%20", a newline "%0A",
// and the "×" of a repeated error "%C3%97".
std::string percentEncodedForMail(std::string_view text) {
    static constexpr std::string_view hex = "0123456789ABCDEF";
    // Invalid bytes are replaced first, so that the loop steps over whole scalars.
    const std::string valid = UTF8::replacingInvalid(text);
    std::string out;
    // The upper bound: each byte becomes at most three characters.
    out.reserve(valid.size() * 3);
    for (std::size_t i = 0; i < valid.size();) {
        const auto scalar = UnicodeText::scalarAt(valid, i);
        const std::string_view bytes = std::string_view(valid).substr(i, scalar.length);
        i += scalar.length;
        const char32_t c = scalar.value;
        if (c == '-' || c == '.' || c == '_' || c == '~' || isAlphanumeric(c)) {
            out += bytes;
            continue;
        }
        for (const char byte : bytes) {
            // char may be signed; a byte such as 0xC3 would then be negative and index outside
            // `hex`. As unsigned it gives 12 and 3, so "C3".
            const auto value = static_cast<unsigned char>(byte);
            out += '%';
            out += hex[value >> 4];
            out += hex[value & 0x0f];
        }
    }
    return out;
}

ProblemReportMail problemReportMail(const std::string& body, const std::string& displayName,
                                    const std::string& supportAddress) {
    ProblemReportMail mail;
    mail.subject = displayName + " problem report";
    // Encoding turns "&", "=" and "#" in the texts into escapes, which keeps them from ending a
    // field of the link early. The address goes in unchanged.
    mail.link = "mailto:" + supportAddress + "?subject=" + percentEncodedForMail(mail.subject) +
                "&body=" + percentEncodedForMail(body);
    return mail;
}

ProblemReporter::ProblemReporter(Scheduler& scheduler, std::shared_ptr<const Log> log, ProblemEnvironment environment,
                                 OpenURL openURL, std::shared_ptr<Pasteboard> pasteboard)
    : scheduler_(scheduler), log_(std::move(log)), environment_(std::move(environment)), openURL_(std::move(openURL)),
      pasteboard_(std::move(pasteboard)), queue_(scheduler.makeSerialQueue("app.lorvo.report")) {}

ProblemReporter::~ProblemReporter() = default;

void ProblemReporter::reportProblem(std::string status) {
    // Taken before queueing, so the day of errors is counted back from the request and not from
    // when the queue gets to it.
    const Date now = scheduler_.wallNow();
    scheduler_.runInBackground(
        *queue_,
        [log = log_, environment = environment_, status = std::move(status), now] {
            return problemDiagnostics(status, environment, *log, now);
        },
        [weak = self_.weak()](const std::string& diagnostics) {
            if (const auto alive = weak.lock()) (*alive)->sendProblemReport(std::string(bodyStart) + diagnostics);
        });
}

void ProblemReporter::sendProblemReport(const std::string& body) {
    const std::string& address = environment_.bundle.supportAddress;
    const auto mail = problemReportMail(body, appDisplayName(environment_.bundle), address);
    if (!openURL_) {
        copyToClipboard(body);
        return;
    }
    // The callback keeps its own copy of the body, since the answer may come after this call has
    // returned.
    openURL_(mail.link, [weak = self_.weak(), body](bool opened) {
        if (const auto alive = weak.lock(); alive && !opened) (*alive)->copyToClipboard(body);
    });
}

void ProblemReporter::copyToClipboard(const std::string& body) {
    const std::string& address = environment_.bundle.supportAddress;
    // Clearing first removes other formats of the earlier content, which a paste could otherwise
    // pick over the report.
    pasteboard_->clearContents();
    pasteboard_->setString(body, Pasteboard::plainTextType);
    // The report is on the clipboard by now, whether or not anyone listens for the alert.
    if (onAlert) {
        onAlert(ProblemReportAlert{"Report copied",
                                   "No mail app is set up. The report is on the clipboard. Paste it into an email to " +
                                       address + "."});
    }
}

} // namespace lorvo
