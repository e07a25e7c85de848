#include "platform/inputmethod/DBusConnect.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A server's answer to AUTH is one short line; anything longer is not one.
constexpr std::size_t kMaxLine = 4096;

// The value of an address, with its %XX escapes undone; nothing when an
// escape is malformed.
std::optional<std::string> unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size()) {
            return std::nullopt;
        }
        unsigned byte = 0;
        const char* digits = value.data() + i + 1;
        const auto [stop, error] = std::from_chars(digits, digits + 2, byte, 16);
        if (error != std::errc() || stop != digits + 2) {
            return std::nullopt;
        }
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}

struct UnixSocketAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

// The unix socket of one "unix:key=value,..." entry, if it names one.
std::optional<UnixSocketAddress> unixSocketOf(std::string_view entry) {
    constexpr std::string_view kUnix = "unix:";
    if (entry.substr(0, kUnix.size()) != kUnix) {
        return std::nullopt;
    }
    entry.remove_prefix(kUnix.size());
    while (!entry.empty()) {
        const std::size_t comma = std::min(entry.find(','), entry.size());
        const std::string_view pair = entry.substr(0, comma);
        entry.remove_prefix(std::min(comma + 1, entry.size()));
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = pair.substr(0, equals);
        const bool abstract = key == "abstract";
        if (key != "path" && !abstract) {
            continue;
        }
        const std::optional<std::string> name = unescape(pair.substr(equals + 1));
        UnixSocketAddress socket;
        socket.address.sun_family = AF_UNIX;
        // An abstract name starts after a leading NUL and is not terminated;
        // a path is.
        const std::size_t offset = abstract ? 1 : 0;
        if (!name || name->empty() ||
            name->size() + offset + (abstract ? 0 : 1) > sizeof socket.address.sun_path) {
            return std::nullopt;
        }
        std::memcpy(socket.address.sun_path + offset, name->data(), name->size());
        socket.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               name->size() + (abstract ? 0 : 1));
        return socket;
    }
    return std::nullopt;
}

// Milliseconds left until the deadline, for poll(); 0 once it has passed.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits until `fd` is ready for `events`; false at the deadline or on error.
bool waitReady(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const int timeout = millisecondsLeft(deadline);
        if (timeout == 0) {
            return false;
        }
        pollfd watch{fd, events, 0};
        const int ready = ::poll(&watch, 1, timeout);
        if (ready > 0) {
            return (watch.revents & events) != 0;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool sendAll(int fd, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN)) {
            if (!waitReady(fd, POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// One line of the server's, without its CR LF. Read a byte at a time: the
// server says nothing more before BEGIN, but whatever it might is then left
// for the D-Bus connection.
std::optional<std::string> receiveLine(int fd, Clock::time_point deadline) {
    std::string line;
    while (line.size() < kMaxLine) {
        char c = 0;
        const ssize_t got = ::recv(fd, &c, 1, 0);
        if (got == 1) {
            if (c == '\n' && !line.empty() && line.back() == '\r') {
                line.pop_back();
                return line;
            }
            line += c;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == EAGAIN)) {
            if (!waitReady(fd, POLLIN, deadline)) {
                return std::nullopt;
            }
        } else {
            return std::nullopt; // closed by the server, or an error
        }
    }
    return std::nullopt;
}

OwnedFd connectTo(const UnixSocketAddress& target, Clock::time_point deadline) {
    OwnedFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) {
        return {};
    }
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&target.address), target.length) ==
        0) {
        return fd;
    }
    // A listener whose queue is full (EAGAIN) is one that takes no
    // connections now: it is skipped like a missing one.
    if (errno != EINPROGRESS || !waitReady(fd.get(), POLLOUT, deadline)) {
        return {};
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        return {};
    }
    return fd;
}

// SASL EXTERNAL: the server knows our user from the socket itself; we name
// it (as hexadecimal ASCII of the decimal id) and wait for OK.
bool authenticate(int fd, Clock::time_point deadline) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (const char c : std::to_string(::getuid())) {
        id += kDigits[static_cast<unsigned char>(c) >> 4];
        id += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    using namespace std::string_literals;
    if (!sendAll(fd, "\0AUTH EXTERNAL "s + id + "\r\n", deadline)) {
        return false;
    }
    const std::optional<std::string> answer = receiveLine(fd, deadline);
    if (!answer || answer->rfind("OK ", 0) != 0) {
        return false;
    }
    return sendAll(fd, "BEGIN\r\n", deadline);
}

} // namespace

OwnedFd connectAuthenticated(const std::string& address, Clock::time_point deadline) {
    std::string_view rest = address;
    while (!rest.empty()) {
        const std::size_t semicolon = std::min(rest.find(';'), rest.size());
        const std::optional<UnixSocketAddress> target = unixSocketOf(rest.substr(0, semicolon));
        rest.remove_prefix(std::min(semicolon + 1, rest.size()));
        if (!target) {
            continue;
        }
        OwnedFd fd = connectTo(*target, deadline);
        if (fd && authenticate(fd.get(), deadline)) {
            return fd;
        }
    }
    return {};
}

} // namespace platform
