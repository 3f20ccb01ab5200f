// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <utility>

namespace lorvo {

// What an object's callbacks and timers hold instead of a raw `this`: a weak
// reference that reads as nothing once the object has ended the token (at the
// latest when the token itself goes, with its owner). Declare it among the
// owner's members as `LivenessToken<Owner> self_{this};`.
template <class T> class LivenessToken {
public:
    explicit LivenessToken(T* owner) : owner_(std::make_shared<T*>(owner)) {}
    LivenessToken(const LivenessToken&) = delete;
    LivenessToken& operator=(const LivenessToken&) = delete;
    ~LivenessToken() { end(); }

    // The weak reference a callback captures; locked, it gives the owner, or
    // nothing (or a null owner) once the token has ended.
    std::weak_ptr<T*> weak() const { return owner_; }
    operator std::weak_ptr<T*>() const { return owner_; }

    // Ends the token early, for an owner whose destructor must silence its
    // callbacks before its other members go.
    void end() {
        if (owner_) *owner_ = nullptr;
        owner_.reset();
    }

    // A callable that runs `body(owner, arguments…)` while the owner lives and
    // does nothing afterwards.
    template <class Body> auto guard(Body body) const {
        return [weak = weak(), body = std::move(body)](auto&&... arguments) {
            const auto alive = weak.lock();
            if (alive && *alive) body(**alive, std::forward<decltype(arguments)>(arguments)...);
        };
    }

private:
    std::shared_ptr<T*> owner_;
};

} // namespace lorvo
