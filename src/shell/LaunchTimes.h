// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

class QWidget;

namespace lorvo {

// Start-up times for the launch benchmark (bench/launch-times): each mark is
// appended to `file` as "<name> <wall-clock nanoseconds>", so that the script
// that started the process can measure from its own start. Written only when
// the benchmark asks for it (LORVO_LAUNCH_TIMES).
class LaunchTimes {
public:
    explicit LaunchTimes(std::filesystem::path file) : file_(std::move(file)) {}

    void mark(std::string_view name) const;
    // Marks `name` when `window` first paints, then quits the application.
    void markFirstPaintAndQuit(QWidget& window, std::string_view name = "editorShown") const;

private:
    std::filesystem::path file_;
};

} // namespace lorvo
