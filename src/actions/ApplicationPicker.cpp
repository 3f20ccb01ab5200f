// SPDX-License-Identifier: MIT
#include "actions/ApplicationPicker.h"

namespace lorvo {

// Carries the choice of one application from the first list to the closing of the sheet.
// Construction fills the list from the cache, then load() takes the running set and chains two
// requests whose merged result replaces that list. Each new list or search rebuilds filtered_,
// which holds positions in applications_ and feeds the sections, the empty state and the Return
// key. Choosing or closing sets closed_, and answers that arrive later are then ignored.
ApplicationPicker::Catalogue ApplicationPicker::Catalogue::over(ApplicationCatalogue& catalogue) {
    Catalogue source;
    source.cachedApplications = [&catalogue] { return catalogue.cachedApplications(); };
    source.runningApplications = [&catalogue] { return catalogue.runningApplications(); };
    source.installedApplications = [&catalogue](std::function<void(Applications)> completion) {
        catalogue.installedApplications(std::move(completion));
    };
    source.records = [&catalogue](std::vector<std::filesystem::path> urls,
                                  std::function<void(Applications)> completion) {
        catalogue.records(std::move(urls), std::move(completion));
    };
    return source;
}

ApplicationPicker::ApplicationPicker(Catalogue catalogue, Host host)
    : catalogue_(std::move(catalogue)), host_(std::move(host)) {
    // A later opening shows the last scan at once, before its own load ends.
    if (catalogue_.cachedApplications) setApplications(catalogue_.cachedApplications());
}

void ApplicationPicker::load() {
    if (loadStarted_ || closed_) return;
    // Set before any call out, so a load() made from within onChange returns at once.
    loadStarted_ = true;
    searchFocused_ = true;
    RunningApplicationsSnapshot snapshot;
    if (catalogue_.runningApplications) snapshot = catalogue_.runningApplications();
    runningIDs_ = snapshot.identifiers;
    // Lets the cached rows regroup under the running set before the slower requests answer.
    changed();

    auto done = [this, alive = std::weak_ptr(liveness_)](Applications installed, Applications running) {
        // The token is tested first because closed_ is itself a member: once the picker is
        // destroyed, `this` must not be touched.
        if (alive.expired() || closed_) return;
        // Cleared before changed(), so that an empty result is shown as "No apps found" and not as
        // still loading.
        loading_ = false;
        setApplications(PickableApplication::merged(installed, running));
        changed();
    };
    auto withInstalled = [this, alive = std::weak_ptr(liveness_), urls = std::move(snapshot.urls),
                          done = std::move(done)](Applications installed) mutable {
        if (alive.expired() || closed_) return;
        if (!catalogue_.records) {
            // Without a source of records, the installed list alone completes the load.
            done(std::move(installed), {});
            return;
        }
        catalogue_.records(std::move(urls),
                           [installed = std::move(installed), done = std::move(done)](Applications running) mutable {
                               done(std::move(installed), std::move(running));
                           });
    };
    if (catalogue_.installedApplications) {
        catalogue_.installedApplications(std::move(withInstalled));
    } else {
        // An empty installed list still goes through the same steps, so running applications can
        // appear and loading ends.
        withInstalled({});
    }
}

void ApplicationPicker::setSearch(std::string search) {
    if (search == search_) return;
    search_ = std::move(search);
    refilter();
    changed();
}

void ApplicationPicker::setApplications(Applications applications) {
    applications_ = std::move(applications);
    std::vector<std::string_view> names;
    names.reserve(applications_.size());
    for (const PickableApplication& application : applications_) names.push_back(application.name);
    // The search names follow the order of applications_, so a match is a position in it.
    // Refiltering must come after, since the old positions may lie past the end of a shorter list.
    // Notifying is left to the caller.
    names_.setNames(names);
    refilter();
}

void ApplicationPicker::refilter() { filtered_ = names_.matches(search_); }

std::vector<ApplicationPickerSection> ApplicationPicker::sections() const {
    ApplicationPickerSection running{ApplicationPickerTexts::runningSection, {}};
    ApplicationPickerSection others{ApplicationPickerTexts::allSection, {}};
    // Filter order is kept within each group: matches 0, 1, 2 with only 1 running give Running [1]
    // and Other apps [0, 2].
    for (const std::size_t index : filtered_) {
        (runningIDs_.contains(applications_[index].id) ? running : others).rows.push_back(index);
    }
    std::vector<ApplicationPickerSection> shown;
    if (!running.rows.empty()) {
        // Depends on running rows that match, so a search that hides every running application
        // titles the rest "Applications".
        others.title = ApplicationPickerTexts::otherSection;
        shown.push_back(std::move(running));
    }
    if (!others.rows.empty()) shown.push_back(std::move(others));
    return shown;
}

std::optional<ApplicationPickerEmptyState> ApplicationPicker::emptyState() const {
    using Texts = ApplicationPickerTexts;
    // Any row, even a cached one, suppresses the loading line.
    if (!filtered_.empty()) return std::nullopt;
    if (loading_) return ApplicationPickerEmptyState{Texts::loadingSymbol, Texts::loadingLine, std::nullopt};
    return ApplicationPickerEmptyState{Texts::emptySymbol, Texts::emptyLine, Texts::emptyDetail};
}

std::string ApplicationPicker::rowHelp(const PickableApplication& application) {
    return std::string(ApplicationPickerTexts::rowHelpPrefix) + application.name;
}

void ApplicationPicker::choose(std::size_t index) {
    // The index counts in applications_, not in filtered_ or a section, so callers pass the value
    // stored in a row.
    if (closed_ || index >= applications_.size()) return;
    finish(applications_[index].url);
}

bool ApplicationPicker::chooseFirstMatch() {
    if (closed_ || filtered_.empty()) return false;
    // The first match stands unless a running one follows: with matches 2, 5, 7 and only 5
    // running, 5 is picked.
    std::size_t picked = filtered_.front();
    for (const std::size_t index : filtered_) {
        if (runningIDs_.contains(applications_[index].id)) {
            picked = index;
            break;
        }
    }
    choose(picked);
    return true;
}

void ApplicationPicker::chooseFromFinder() {
    if (closed_ || !host_.chooseFile) return;
    host_.chooseFile([this, alive = std::weak_ptr(liveness_)](std::optional<std::filesystem::path> chosen) {
        // A cancelled panel leaves the sheet open for another choice.
        if (alive.expired() || closed_ || !chosen) return;
        // Not checked here: the host decides what it makes of the entry.
        finish(*chosen);
    });
}

void ApplicationPicker::finish(const std::filesystem::path& url) {
    // Copied: `choose` may change what the picker holds.
    const std::filesystem::path chosen = url;
    // Set before the host is called, so a close() made from within `choose` does nothing and
    // dismiss is not called twice.
    closed_ = true;
    if (host_.choose) host_.choose(chosen);
    if (host_.dismiss) host_.dismiss();
}

void ApplicationPicker::close() {
    // A second close, or one after a choice, does not dismiss again.
    if (closed_) return;
    closed_ = true;
    if (host_.dismiss) host_.dismiss();
}

void ApplicationPicker::changed() {
    if (onChange) onChange();
}

} // namespace lorvo
