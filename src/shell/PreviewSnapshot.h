// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace lorvo {

// A picture of a preview launch for checking by eye and for the smoke test:
// once the windows have been shown and drawn, `file` gets the screen (on a
// display server) or the front window (offscreen) as a PNG, and the
// application quits. Main thread, after the launch.
void snapshotAndQuit(const std::filesystem::path& file);

} // namespace lorvo
