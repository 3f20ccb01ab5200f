// SPDX-License-Identifier: MIT
#include "sync/PostgresClientLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace lorvo::libpq {

// NOLINTBEGIN(bugprone-macro-parentheses): the argument is the name each line declares or finds
#define LORVO_LIBPQ_DEFINE(name) decltype(&::name) name = nullptr;
LORVO_LIBPQ_FUNCTIONS(LORVO_LIBPQ_DEFINE)
#undef LORVO_LIBPQ_DEFINE
// NOLINTEND(bugprone-macro-parentheses)

bool openLibrary(const char* soname) {
    static std::once_flag once;
    static bool opened = false;
    std::call_once(once, [soname] {
        // By its name alone: the dynamic loader finds the system's copy where
        // it would have for a linked library. Kept for the program's life.
        void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        bool found = true;
// NOLINTBEGIN(bugprone-macro-parentheses)
#define LORVO_LIBPQ_FIND(name)                                                                                         \
    name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                                 \
    found = found && name != nullptr;
        LORVO_LIBPQ_FUNCTIONS(LORVO_LIBPQ_FIND)
#undef LORVO_LIBPQ_FIND
        // NOLINTEND(bugprone-macro-parentheses)
        if (found) {
            opened = true;
            return;
        }
        // A library without every function is not used at all.
#define LORVO_LIBPQ_FORGET(name) name = nullptr;
        LORVO_LIBPQ_FUNCTIONS(LORVO_LIBPQ_FORGET)
#undef LORVO_LIBPQ_FORGET
        dlclose(library);
    });
    return opened;
}

// The soname of libpq's stable interface, as its package installs it.
bool open() { return openLibrary("libpq.so.5"); }

} // namespace lorvo::libpq
