/*
 * Talks to the test harness over the Unix socket named by TONPARA_HARNESS. exchange connects,
 * sends one request line and reads one answer line. ask then sorts that answer: "ok" returns the
 * rest, "missing" throws ProgramMissing, and anything else throws std::runtime_error.
 */
#include "support/Harness.h"

#include "platform/inputmethod/OwnedFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>

namespace tonpara_test {

namespace {

constexpr const char* kControlVariable = "TONPARA_HARNESS";

std::string exchange(const std::string& request) {
    const char* path = std::getenv(kControlVariable);
    if (path == nullptr) {
        throw std::runtime_error(Harness::absence());
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size and must also hold the terminating NUL, hence the >= check.
    if (std::strlen(path) >= sizeof address.sun_path) {
        throw std::runtime_error(std::string("the harness's socket path is too long: ") + path);
    }
    std::strcpy(address.sun_path, path);
    // SOCK_CLOEXEC keeps the socket from being inherited by programs the test starts later.
    const platform::OwnedFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection ||
        ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
            0) {
        throw std::runtime_error("cannot reach the harness at " + std::string(path) + ": " +
                                 std::strerror(errno));
    }
    const std::string line = request + "\n";
    // send may write only part of the line, so the loop resumes at the offset already sent and
    // retries on EINTR. MSG_NOSIGNAL makes a closed peer produce an error instead of SIGPIPE.
    for (std::size_t sent = 0; sent < line.size();) {
        const ssize_t n = ::send(connection.get(), line.data() + sent, line.size() - sent,
                                 MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("the harness took no request: " +
                                     std::string(std::strerror(errno)));
        }
        sent += static_cast<std::size_t>(n);
    }
    // The harness answers one line and closes the connection.
    std::string answer;
    char buffer[512];
    // Reading stops at a newline, at close or on an error; an answer without a newline is kept as
    // received.
    while (answer.empty() || answer.back() != '\n') {
        const ssize_t n = ::recv(connection.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    // Trailing CR and LF are stripped, so "ok 5\r\n" becomes "ok 5".
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) {
        answer.pop_back();
    }
    return answer;
}

// Whether `text` is `word`, alone or before a space; `rest` gets what
// follows the space.
bool startsWithWord(std::string_view text, std::string_view word, std::string& rest) {
    // For example, "ok 12" matches ok with rest "12", "ok" matches with rest "", and "okay" does
    // not match.
    if (text.substr(0, word.size()) != word ||
        (text.size() > word.size() && text[word.size()] != ' ')) {
        return false;
    }
    // min keeps substr within bounds when text is exactly the word.
    rest = std::string(text.substr(std::min(text.size(), word.size() + 1)));
    return true;
}

} // namespace

bool Harness::present() {
    return std::getenv(kControlVariable) != nullptr;
}

std::string Harness::absence() {
    return "not run under the harness: run it as python3 tests/harness serve -- COMMAND";
}

std::string Harness::ask(const std::string& request) {
    const std::string answer = exchange(request);
    std::string rest;
    if (startsWithWord(answer, "ok", rest)) {
        return rest;
    }
    if (startsWithWord(answer, "missing", rest)) {
        throw ProgramMissing(rest + " is not installed");
    }
    // Any other answer, including an empty one, is reported together with the request that
    // produced it.
    throw std::runtime_error("the harness could not " + request + ": " +
                             (answer.empty() ? "no answer" : answer));
}

} // namespace tonpara_test
