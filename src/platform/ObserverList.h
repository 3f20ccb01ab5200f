// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Subscription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lorvo {

// The observers of one source. Each is removed when its subscription is
// dropped, also while the list notifies, and a subscription that outlives the
// list is harmless. Main thread.
template <class... Args> class ObserverList {
public:
    using Observer = std::function<void(Args...)>;

    Subscription add(Observer observer) {
        const std::uint64_t id = shared_->next++;
        shared_->observers.emplace(id, std::make_shared<Observer>(std::move(observer)));
        return Subscription([weak = std::weak_ptr<Shared>(shared_), id] {
            if (const auto shared = weak.lock()) shared->observers.erase(id);
        });
    }

    // Calls every observer, in the order they were added; one removed by an
    // earlier observer's call is not called.
    void notify(Args... args) const {
        std::vector<std::uint64_t> ids;
        ids.reserve(shared_->observers.size());
        for (const auto& entry : shared_->observers) ids.push_back(entry.first);
        const auto keep = shared_;
        for (const std::uint64_t id : ids) {
            const auto found = keep->observers.find(id);
            if (found == keep->observers.end()) continue;
            const auto observer = found->second;
            (*observer)(args...);
        }
    }

    std::size_t size() const { return shared_->observers.size(); }

private:
    struct Shared {
        std::map<std::uint64_t, std::shared_ptr<Observer>> observers;
        std::uint64_t next = 0;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace lorvo
