// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace lorvo::testing {

// Counts the calls of the global operator new made by this thread while a
// counter is alive. The test executable replaces the global allocation
// functions to feed it.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const;
};

} // namespace lorvo::testing
