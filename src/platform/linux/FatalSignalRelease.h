// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Lets go of the keyboards when the process dies of a signal. The kernel
// releases a grab when the descriptor is closed, but a dying process may take a
// while to close it (a core being written, a sanitizer's report): until then
// the user could not type. The handlers only ungrab and close, both
// async-signal-safe, and then hand the signal to whatever handled it before.
namespace lorvo::FatalSignalRelease {

inline constexpr std::size_t capacity = 64;

// Installs the handlers, once per process: for the crash signals unless they
// are ignored, and for the terminating ones (SIGTERM, SIGINT, SIGHUP, SIGQUIT)
// only while they still have their default action.
void install();
bool isInstalled();

// A descriptor to let go of: ungrabbed (when it is an input device) and closed.
// False when the table is full.
bool add(int fd) noexcept;
void remove(int fd) noexcept;
std::size_t count() noexcept;

// What the handlers do: every descriptor added is ungrabbed, closed and forgotten.
void releaseAll() noexcept;

} // namespace lorvo::FatalSignalRelease
