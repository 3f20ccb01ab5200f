// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MainThreadLink.h"
#include "platform/Scheduler.h"

#include <functional>
#include <memory>
#include <mutex>

namespace lorvo {

// Starts one piece of work away from the main thread, on its own, so that a
// long piece (a Shortcut that runs for minutes) holds up no other: a detached
// thread in the application, a queue the test drains in tests.
using BackgroundStarter = std::function<void(std::function<void()> work)>;

BackgroundStarter detachedThreads();
BackgroundStarter onQueue(std::shared_ptr<SerialQueue> queue);

} // namespace lorvo
