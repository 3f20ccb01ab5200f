// SPDX-License-Identifier: MIT
#include "app/ApplicationCatalogue.h"

namespace lorvo {

// Scans and desktop file reads go to the background starter, and their results are posted through
// a link to the main loop, where the completions run. A finished scan also fills the cache that
// later requests are answered from while it is fresh. The destructor severs the link, and a result
// that still arrives checks a liveness token before it touches the catalogue or calls its
// completion.
ApplicationCatalogue::ApplicationCatalogue(Scheduler& scheduler, Dependencies dependencies)
    : scheduler_(scheduler), dependencies_(std::move(dependencies)),
      link_(std::make_shared<MainThreadLink>(scheduler)) {}

ApplicationCatalogue::~ApplicationCatalogue() { link_->sever(); }

void ApplicationCatalogue::installedApplications(std::function<void(Applications)> completion) {
    // The comparison is strict: 59 seconds after a scan the cache answers, at exactly 60 a new
    // scan starts. Before the first completed scan there is no time to compare, so the scan runs.
    if (cachedAt_ && scheduler_.now() - *cachedAt_ < freshness) {
        completion(cachedApplications_);
        return;
    }
    // The weak token expires with the catalogue, so a late result neither writes to destroyed
    // members nor calls the completion.
    auto arrived = [alive = std::weak_ptr(liveness_), this, completion = std::move(completion)](Applications found) {
        if (alive.expired()) return;
        cachedApplications_ = found;
        // Taken once the scan is done: the window starts when the list is known.
        cachedAt_ = scheduler_.now();
        completion(std::move(found));
    };
    // The work holds its own environment and link, not the catalogue, which may be gone while the
    // scan runs.
    dependencies_.background([environment = dependencies_.environment, link = link_,
                              arrived = std::move(arrived)]() mutable {
        Applications found = PickableApplication::scanInstalledApplications(environment);
        link->post([arrived = std::move(arrived), found = std::move(found)]() mutable { arrived(std::move(found)); });
    });
}

RunningApplicationsSnapshot ApplicationCatalogue::runningApplications() {
    if (!dependencies_.running) return {};
    return dependencies_.running->snapshot();
}

void ApplicationCatalogue::records(std::vector<std::filesystem::path> urls,
                                   std::function<void(Applications)> completion) {
    auto arrived = [alive = std::weak_ptr(liveness_), completion = std::move(completion)](Applications found) {
        if (!alive.expired()) completion(std::move(found));
    };
    dependencies_.background([environment = dependencies_.environment, urls = std::move(urls), link = link_,
                              arrived = std::move(arrived)]() mutable {
        Applications found = PickableApplication::records(urls, environment);
        link->post([arrived = std::move(arrived), found = std::move(found)]() mutable { arrived(std::move(found)); });
    });
}

} // namespace lorvo
