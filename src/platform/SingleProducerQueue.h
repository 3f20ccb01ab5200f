// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace lorvo {

// A bounded queue from one thread to one other that takes no lock and, once
// made, allocates nothing: items are moved into slots made up front and moved
// out again. `push` is for the producing thread, `pop` for the consuming one.
template <class T, std::size_t Capacity> class SingleProducerQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "The capacity is a power of two");

public:
    static constexpr std::size_t capacity = Capacity;

    // False, and nothing changes, when the queue is full.
    template <class U> bool push(U&& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        slots_[tail & (Capacity - 1)] = std::forward<U>(item);
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Fills the next slot in place (`fill` is given the slot, as the consumer
    // left it); false, and `fill` is not called, when the queue is full.
    template <class Fill> bool produce(Fill&& fill) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        fill(slots_[tail & (Capacity - 1)]);
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // False when the queue is empty.
    bool pop(T& into) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        into = std::move(slots_[head & (Capacity - 1)]);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    bool empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }

private:
    // Apart, so that the two threads do not share a cache line for their indices.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
    std::array<T, Capacity> slots_{};
};

} // namespace lorvo
