// SPDX-License-Identifier: MIT
#include "platform/linux/InstanceChannel.h"

#include "base/Json.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace lorvo {
namespace {

// A peer may not keep more than this unanswered, nor this many connections open.
constexpr std::size_t maximumPendingText = 64 * 1024;
constexpr std::size_t maximumConnections = 16;

std::optional<sockaddr_un> socketAddress(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

std::optional<ucred> peerCredentials(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials;
}

// The executable a process runs, as its path; none when it cannot be read.
std::optional<std::string> executableOf(const std::string& process) {
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/" + process + "/exe", error).string();
    if (error) return std::nullopt;
    // An executable replaced on disk (an update) is still the same program.
    constexpr std::string_view deleted = " (deleted)";
    if (path.ends_with(deleted)) path.resize(path.size() - deleted.size());
    return path;
}

bool processExists(long processID) { return ::kill(static_cast<pid_t>(processID), 0) == 0 || errno == EPERM; }

int openProcessDescriptor(long processID) {
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(processID), 0u));
}

// Whether the process behind a process descriptor has ended.
bool hasEnded(int processFD) {
    pollfd entry{processFD, POLLIN, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, 0);
    } while (result < 0 && errno == EINTR);
    return result != 0;
}

class SocketInstance final : public RunningInstance {
public:
    SocketInstance(FileDescriptor connection, FileDescriptor process, std::optional<LaunchTime> launched)
        : connection_(std::move(connection)), process_(std::move(process)), launched_(launched) {}

    std::optional<LaunchTime> launchTime() const override { return launched_; }
    void requestQuit() override {
        const std::string line = InstanceChannel::messageLine(InstanceRequest::quit);
        // A peer that does not read is bounded by the caller's wait, not by this send.
        (void)::send(connection_.get(), line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    bool isRunning() const override { return !hasEnded(process_.get()); }
    void forceTerminate() override {
        // Through the descriptor: a process that has ended is not signalled, nor any other that took its id.
        (void)::syscall(SYS_pidfd_send_signal, process_.get(), SIGKILL, nullptr, 0u);
    }

private:
    FileDescriptor connection_;
    FileDescriptor process_;
    std::optional<LaunchTime> launched_;
};

} // namespace

struct InstanceChannel::Connection {
    FileDescriptor socket;
    TimerHandle watch;
    std::string pending;
};

struct InstanceChannel::Listener {
    FileDescriptor socket;
    TimerHandle watch;
    Scheduler* scheduler = nullptr;
    std::function<void(InstanceRequest)> onRequest;
    std::map<int, Connection> connections;

    void acceptAll(const std::shared_ptr<Listener>& self) {
        for (;;) {
            FileDescriptor connection(::accept4(socket.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!connection) {
                if (errno == EINTR) continue;
                return;
            }
            const auto credentials = peerCredentials(connection.get());
            if (!credentials || credentials->uid != ::getuid() || connections.size() >= maximumConnections) continue;
            const int fd = connection.get();
            Connection& entry = connections[fd];
            entry.socket = std::move(connection);
            entry.watch = scheduler->watchReadable(fd, [weak = std::weak_ptr<Listener>(self), fd] {
                if (const auto listener = weak.lock()) listener->read(fd);
            });
        }
    }

    void read(int fd) {
        const auto found = connections.find(fd);
        if (found == connections.end()) return;
        std::string& pending = found->second.pending;
        bool closed = false;
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (count > 0) {
                pending.append(buffer, static_cast<std::size_t>(count));
                if (pending.size() > maximumPendingText) closed = true;
                if (!closed) continue;
            } else if (count < 0 && errno == EINTR) {
                continue;
            } else if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                closed = true;
            }
            break;
        }
        std::vector<InstanceRequest> requests;
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            if (auto request = parseMessage(std::string_view(pending).substr(0, end))) requests.push_back(*request);
            pending.erase(0, end + 1);
        }
        if (closed) connections.erase(found);
        for (const InstanceRequest request : requests) {
            if (onRequest) onRequest(request);
        }
    }
};

std::optional<std::filesystem::path> InstanceChannel::defaultFolder(const std::filesystem::path& storeFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return std::nullopt;
    // One spelling for every path of the same folder (links, "..", a trailing "/").
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(storeFolder), error);
    if (error) resolved = std::filesystem::absolute(storeFolder).lexically_normal();
    std::string text = resolved.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    // FNV-1a: the same key in every build.
    std::uint64_t key = 0xcbf29ce484222325u;
    for (const char c : text) key = (key ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return std::filesystem::path(runtime) / "app.lorvo" / "instances" / name;
}

std::string InstanceChannel::messageLine(InstanceRequest request) {
    switch (request) {
    case InstanceRequest::quit: return JsonText::encodeCompact(Json{{"request", "quit"}}) + "\n";
    }
    return {};
}

std::optional<InstanceRequest> InstanceChannel::parseMessage(std::string_view line) {
    try {
        const Json message = JsonText::parse(line);
        const auto request = message.find("request");
        if (message.is_object() && request != message.end() && *request == "quit") return InstanceRequest::quit;
    } catch (const DecodingError&) {
    }
    return std::nullopt;
}

std::expected<std::unique_ptr<InstanceChannel>, std::string>
InstanceChannel::open(const std::filesystem::path& folder) {
    std::filesystem::path above;
    for (const auto& part : folder.parent_path()) {
        above /= part;
        if (::mkdir(above.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(systemErrorText(errno));
    }
    for (const auto& step : {folder.parent_path(), folder}) {
        if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(systemErrorText(errno));
        struct stat info {};
        if (::lstat(step.c_str(), &info) != 0) return std::unexpected(systemErrorText(errno));
        // Only a private folder of this user's: no other user can then pose as an instance.
        if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
            return std::unexpected("The folder " + step.string() + " is not this user’s private folder.");
        }
    }
    const std::filesystem::path path = folder / (std::to_string(::getpid()) + ".socket");
    const auto address = socketAddress(path);
    if (!address) return std::unexpected(systemErrorText(ENAMETOOLONG));
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) return std::unexpected(systemErrorText(errno));
    // A socket left by an earlier process with this id.
    ::unlink(path.c_str());
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(socket.get(), 8) != 0) {
        const int number = errno;
        ::unlink(path.c_str());
        return std::unexpected(systemErrorText(number));
    }
    return std::unique_ptr<InstanceChannel>(new InstanceChannel(path, std::move(socket)));
}

InstanceChannel::InstanceChannel(std::filesystem::path path, FileDescriptor socket)
    : path_(std::move(path)), listener_(std::make_shared<Listener>()) {
    listener_->socket = std::move(socket);
}

InstanceChannel::~InstanceChannel() {
    ::unlink(path_.c_str());
    listener_.reset();
}

void InstanceChannel::listen(Scheduler& scheduler, std::function<void(InstanceRequest)> onRequest) {
    listener_->scheduler = &scheduler;
    listener_->onRequest = std::move(onRequest);
    listener_->watch = scheduler.watchReadable(listener_->socket.get(), [weak = std::weak_ptr<Listener>(listener_)] {
        if (const auto listener = weak.lock()) listener->acceptAll(listener);
    });
}

SocketRunningInstances::SocketRunningInstances(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<LaunchTime> SocketRunningInstances::startTimeField(std::string_view statText) {
    // The command name in parentheses may hold anything, so fields are counted after its last ")".
    const std::size_t close = statText.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = statText.substr(close + 1);
    // Field 3 (the state) is the first after the name; the start time is field 22.
    for (int field = 3;; ++field) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (rest.empty()) return std::nullopt;
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == 22) {
            LaunchTime value = 0;
            const auto [stop, error] = std::from_chars(rest.data(), rest.data() + end, value);
            if (error != std::errc{} || stop != rest.data() + end) return std::nullopt;
            return value;
        }
        rest.remove_prefix(end);
    }
}

std::optional<LaunchTime> SocketRunningInstances::launchTimeOf(long processID) {
    const auto text = readFile("/proc/" + std::to_string(processID) + "/stat");
    if (!text) return std::nullopt;
    return startTimeField(*text);
}

std::optional<LaunchTime> SocketRunningInstances::currentLaunchTime() const { return launchTimeOf(::getpid()); }

std::vector<std::unique_ptr<RunningInstance>> SocketRunningInstances::instances() {
    std::vector<std::unique_ptr<RunningInstance>> found;
    const auto ownExecutable = executableOf("self");
    if (!ownExecutable) return found;
    const auto ownName = std::filesystem::path(*ownExecutable).filename();
    std::vector<std::filesystem::path> sockets;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".socket") sockets.push_back(entry->path());
    }
    std::sort(sockets.begin(), sockets.end());

    const std::string self = std::to_string(::getpid());
    for (const auto& path : sockets) {
        const std::string stem = path.stem().string();
        if (stem == self) continue;
        const auto address = socketAddress(path);
        if (!address) continue;
        FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!connection) continue;
        if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
            // Nobody listens: the socket of a process that is gone. One that still runs may be about to listen.
            long named = 0;
            const auto [stop, parsed] = std::from_chars(stem.data(), stem.data() + stem.size(), named);
            const bool namesProcess = parsed == std::errc{} && stop == stem.data() + stem.size();
            if (errno == ECONNREFUSED && (!namesProcess || !processExists(named))) ::unlink(path.c_str());
            continue;
        }
        const auto credentials = peerCredentials(connection.get());
        if (!credentials || credentials->uid != ::getuid() || credentials->pid <= 0) continue;
        FileDescriptor process(openProcessDescriptor(credentials->pid));
        if (!process) continue;
        // Read what the process is only now that it is held, and keep it only if it was still that
        // process afterwards.
        const std::string id = std::to_string(credentials->pid);
        const auto executable = executableOf(id);
        const auto launched = launchTimeOf(credentials->pid);
        if (hasEnded(process.get()) || !executable || std::filesystem::path(*executable).filename() != ownName)
            continue;
        found.push_back(std::make_unique<SocketInstance>(std::move(connection), std::move(process), launched));
    }
    return found;
}

} // namespace lorvo
