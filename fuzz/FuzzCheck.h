// SPDX-License-Identifier: MIT
#pragma once

// What a fuzz target asserts: a broken property prints what broke and aborts,
// which libFuzzer reports as a finding and keeps the input of.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lorvo::fuzz {

[[noreturn]] inline void fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) fail(what, detail);
}

inline std::string_view text(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace lorvo::fuzz
