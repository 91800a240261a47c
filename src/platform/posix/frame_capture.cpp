#include "platform/frame_capture.h"

#include "platform/posix/spawn.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

bool frameCaptureAvailable() { return programOnPath("mangohud"); }

namespace {

// mangohud's answer once the log is on disk.
constexpr const char* kLoggingFinished = ":LoggingFinished";
// The end of the name of the summary it writes once the log is on disk.
constexpr const char* kSummaryEnd = "_summary.csv";

bool summaryIn(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > std::strlen(kSummaryEnd) &&
            name.compare(name.size() - std::strlen(kSummaryEnd), std::string::npos, kSummaryEnd) == 0)
            return true;
    }
    return false;
}

// The last part of its greeting.
constexpr const char* kGreeting = ":MangoHudVersion=";

class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

} // namespace

bool stopFrameCapture(std::int64_t processId, const std::string& captureFolder,
                      std::chrono::milliseconds patience) {
    // The control socket startCapturedGame asks for: abstract, "mangohud-<pid>".
    Socket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.fd() < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "mangohud-" + std::to_string(processId);
    if (name.size() + 1 > sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + 1, name.data(), name.size()); // sun_path[0] = 0: abstract
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&address), length) != 0) return false;
    // mangohud greets a client with its version and takes commands after that;
    // the answer to a command follows at one of the game's frames. A command
    // that came too early is dropped without a word (seen on every few starts),
    // so it is sent again every half second until the log is written.
    const auto until = std::chrono::steady_clock::now() + patience;
    std::string heard;
    const auto hear = [&](const char* what, std::chrono::milliseconds most) {
        const auto stop = std::min(until, std::chrono::steady_clock::now() + most);
        while (heard.find(what) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                stop - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{s.fd(), POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            char buffer[256];
            const ssize_t got = ::recv(s.fd(), buffer, sizeof buffer, 0);
            if (got <= 0) return false; // the game is gone, and its log with it
            heard.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    };
    if (!hear(kGreeting, patience)) return false;
    const std::string command = ":logging=0;";
    for (;;) {
        if (::send(s.fd(), command.data(), command.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(command.size()))
            return false;
        // Its answer is not always sent (or not to this client): the summary
        // in the folder says the same.
        if (hear(kLoggingFinished, std::chrono::milliseconds(500)) || summaryIn(captureFolder))
            break;
        if (std::chrono::steady_clock::now() >= until) return false;
    }
    return true;
}

} // namespace platform
