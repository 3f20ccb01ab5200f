// SPDX-License-Identifier: MIT
#include "platform/linux/LibevdevKernel.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace lorvo {
namespace {

std::string systemError(int error) { return std::strerror(error); }

class LibevdevDevice final : public InputDevice {
public:
    LibevdevDevice(int fd, libevdev* device) : fd_(fd), device_(device) {}
    ~LibevdevDevice() override {
        libevdev_free(device_);
        ::close(fd_);
    }
    LibevdevDevice(const LibevdevDevice&) = delete;
    LibevdevDevice& operator=(const LibevdevDevice&) = delete;

    int fd() const override { return fd_; }
    std::string_view name() const override {
        const char* name = libevdev_get_name(device_);
        return name ? name : "";
    }
    bool hasPointerAxes() const override {
        return libevdev_has_event_type(device_, EV_REL) || libevdev_has_event_type(device_, EV_ABS);
    }

    InputReadStatus next(input_event& event) override {
        for (;;) {
            const unsigned flags = syncing_ ? LIBEVDEV_READ_FLAG_SYNC : LIBEVDEV_READ_FLAG_NORMAL;
            const int rc = libevdev_next_event(device_, flags, &event);
            if (rc == LIBEVDEV_READ_STATUS_SUCCESS) return InputReadStatus::event;
            if (rc == LIBEVDEV_READ_STATUS_SYNC) {
                // The kernel dropped events: libevdev hands out the changes that
                // bring the state up to date, then the stream goes on.
                if (!syncing_) {
                    syncing_ = true;
                    continue;
                }
                return InputReadStatus::event;
            }
            if (rc == -EAGAIN) {
                if (syncing_) {
                    syncing_ = false;
                    continue;
                }
                return InputReadStatus::again;
            }
            if (rc == -EINTR) continue;
            return InputReadStatus::gone;
        }
    }

    bool isKeyDown(std::uint16_t code) const override { return libevdev_get_event_value(device_, EV_KEY, code) != 0; }
    bool anyKeyDown() const override {
        for (unsigned code = 0; code < KEY_CNT; ++code)
            if (libevdev_get_event_value(device_, EV_KEY, code) != 0) return true;
        return false;
    }
    std::optional<bool> led(std::uint16_t code) const override {
        if (!libevdev_has_event_code(device_, EV_LED, code)) return std::nullopt;
        return libevdev_get_event_value(device_, EV_LED, code) != 0;
    }
    void setLED(std::uint16_t code, bool on) override {
        if (libevdev_has_event_code(device_, EV_LED, code))
            libevdev_kernel_set_led_value(device_, code, on ? LIBEVDEV_LED_ON : LIBEVDEV_LED_OFF);
    }

    bool grab() override { return libevdev_grab(device_, LIBEVDEV_GRAB) == 0; }
    void ungrab() override { libevdev_grab(device_, LIBEVDEV_UNGRAB); }
    // libevdev remembers the grab it took; pointing it at the same descriptor
    // again resets that memory, so the next grab is really asked for.
    void forgetGrab() override { libevdev_change_fd(device_, fd_); }

private:
    int fd_;
    libevdev* device_;
    bool syncing_ = false;
};

class LibevdevVirtualKeyboard final : public VirtualKeyboard {
public:
    LibevdevVirtualKeyboard(int fd, libevdev_uinput* device) : fd_(fd), device_(device) {
        const char* node = libevdev_uinput_get_devnode(device_);
        if (node) devnode_ = node;
    }
    ~LibevdevVirtualKeyboard() override {
        // Destroying the device makes the kernel release every key still down on it.
        libevdev_uinput_destroy(device_);
        ::close(fd_);
    }
    LibevdevVirtualKeyboard(const LibevdevVirtualKeyboard&) = delete;
    LibevdevVirtualKeyboard& operator=(const LibevdevVirtualKeyboard&) = delete;

    int fd() const override { return fd_; }
    std::string_view devnode() const override { return devnode_; }

    // libevdev writes one event per call; a batch goes out in one write, which
    // the kernel takes whole.
    bool write(std::span<const input_event> events) override {
        const std::size_t bytes = events.size_bytes();
        for (;;) {
            const ssize_t written = ::write(fd_, events.data(), bytes);
            if (written == static_cast<ssize_t>(bytes)) return true;
            if (written < 0 && errno == EINTR) continue;
            return false;
        }
    }

    InputReadStatus readFeedback(input_event& event) override {
        for (;;) {
            const ssize_t got = ::read(fd_, &event, sizeof event);
            if (got == static_cast<ssize_t>(sizeof event)) return InputReadStatus::event;
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && errno == EAGAIN) return InputReadStatus::again;
            return InputReadStatus::gone;
        }
    }

private:
    int fd_;
    libevdev_uinput* device_;
    std::string devnode_;
};

} // namespace

std::expected<std::unique_ptr<InputDevice>, std::string> LibevdevKernel::open(const std::string& devnode) {
    // Read and write: the lock lights are set through the same descriptor.
    int fd = ::open(devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) fd = ::open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::unexpected(systemError(errno));
    libevdev* device = nullptr;
    const int rc = libevdev_new_from_fd(fd, &device);
    if (rc < 0) {
        ::close(fd);
        return std::unexpected(systemError(-rc));
    }
    // Event times on the clock the main loop keeps, not the wall clock.
    libevdev_set_clock_id(device, CLOCK_MONOTONIC);
    return std::make_unique<LibevdevDevice>(fd, device);
}

std::expected<std::unique_ptr<VirtualKeyboard>, std::string> LibevdevKernel::createVirtualKeyboard() {
    const int fd = ::open(std::string(uinputPath).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::unexpected(systemError(errno));

    libevdev* description = libevdev_new();
    libevdev_set_name(description, std::string(virtualKeyboardName).c_str());
    libevdev_set_id_bustype(description, BUS_VIRTUAL);
    libevdev_enable_event_type(description, EV_KEY);
    // Every keyboard key, and none of the button ranges, so that nothing takes
    // the device for a mouse or a joystick. No EV_REP: the kernel's repeats of
    // the real keyboards are passed on, the virtual one makes none of its own.
    for (unsigned code = KEY_ESC; code < BTN_MISC; ++code)
        libevdev_enable_event_code(description, EV_KEY, code, nullptr);
    for (unsigned code = KEY_OK; code < BTN_DPAD_UP; ++code)
        libevdev_enable_event_code(description, EV_KEY, code, nullptr);
    for (unsigned code = KEY_ALS_TOGGLE; code < BTN_TRIGGER_HAPPY; ++code)
        libevdev_enable_event_code(description, EV_KEY, code, nullptr);
    // Lock lights, so that the desktop tells this keyboard its lock state.
    libevdev_enable_event_type(description, EV_LED);
    for (unsigned code : {LED_NUML, LED_CAPSL, LED_SCROLLL})
        libevdev_enable_event_code(description, EV_LED, code, nullptr);

    libevdev_uinput* device = nullptr;
    const int rc = libevdev_uinput_create_from_device(description, fd, &device);
    libevdev_free(description);
    if (rc < 0) {
        ::close(fd);
        return std::unexpected(systemError(-rc));
    }
    return std::make_unique<LibevdevVirtualKeyboard>(fd, device);
}

bool LibevdevKernel::mayCreateVirtualKeyboard() const {
    // As the open above asks, with the process's effective ids.
    return ::faccessat(AT_FDCWD, std::string(uinputPath).c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

std::uint64_t LibevdevKernel::eventClockNow() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

} // namespace lorvo
