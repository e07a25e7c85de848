// The IBus conversation against real peers: the ibus-daemon with Anthy that
// the harness starts for this program, frozen with SIGSTOP where a test says
// so, and sockets that take connections and never answer. Every wait of a
// conversation ends by its one deadline.
#include "LiveIBus.h"
#include "platform/inputmethod/IBusClient.h"
#include "platform/inputmethod/JapaneseEngineSelection.h"
#include "platform/inputmethod/OwnedFd.h"
#include "support/TestFiles.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

using namespace std::chrono_literals;
using platform::IBusClient;

namespace {

// What a loaded machine may add to a deadline before the caller notices.
constexpr auto kSlack = 1000ms;

std::chrono::milliseconds since(IBusClient::Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(IBusClient::Clock::now() - start);
}

// Listens and never accepts: the kernel completes each connection into the
// backlog, and nothing ever reads from it or answers.
class SilentSocket {
public:
    // A path, or with `abstract` a name in the abstract namespace.
    SilentSocket(const std::string& name, bool abstract)
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)), abstract_(abstract), name_(name) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) +
                                                   (abstract ? 1 : 0) + name.size() +
                                                   (abstract ? 0 : 1));
        listening_ = fd_ &&
                     ::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                     ::listen(fd_.get(), 16) == 0;
    }

    bool listening() const { return listening_; }
    std::string address() const { return (abstract_ ? "unix:abstract=" : "unix:path=") + name_; }

private:
    platform::OwnedFd fd_;
    bool listening_ = false;
    bool abstract_;
    std::string name_;
};

using IBusClientTest = LiveIBus;

} // namespace

// The connection and the greeting: a peer that takes the connection and
// then says nothing costs the deadline and no more; one that is not there,
// or a transport we do not speak, costs nothing.
TEST_F(IBusClientTest, ConnectingEndsByTheDeadline) {
    const tonpara_test::TempDir dir;
    const std::string folder = dir.path().string();
    SilentSocket silentPath(folder + "/silent", false);
    SilentSocket silentAbstract(folder + "/abstract", true);
    // Found only through its address's escapes undone.
    SilentSocket silentEscaped(folder + "/silent, escaped", false);
    ASSERT_TRUE(silentPath.listening() && silentAbstract.listening() && silentEscaped.listening());
    const tonpara_test::HarnessIBus::Frozen frozen(ibus());
    const struct {
        const char* name;
        std::string address;
        bool waits;
    } rows[] = {
        {"a socket that never answers", silentPath.address(), true},
        {"an abstract socket that never answers", silentAbstract.address(), true},
        {"ibus-daemon stopped", ibus().address(), true},
        {"an escaped path", "unix:path=" + folder + "/silent%2c%20escaped,guid=0123", true},
        {"the silent one after a missing one",
         "unix:path=" + folder + "/none;" + silentPath.address(), true},
        {"a missing socket", "unix:path=" + folder + "/none", false},
        {"a transport of another kind", "tcp:host=localhost,port=1", false},
        {"no address", "", false},
    };
    constexpr auto kDeadline = 1000ms;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto start = IBusClient::Clock::now();
        const auto client = IBusClient::connect(row.address, start + kDeadline);
        const auto took = since(start);
        EXPECT_EQ(client, nullptr);
        if (row.waits) {
            EXPECT_GE(took, kDeadline - 50ms);
            EXPECT_LT(took, kDeadline + kSlack);
        } else {
            EXPECT_LT(took, 500ms);
        }
    }
}

// The daemon answers the greeting and then freezes: the selection's calls
// all end by the deadline fixed when the conversation began.
TEST_F(IBusClientTest, ADaemonFrozenMidConversationCostsTheDeadline) {
    ASSERT_TRUE(ibus().setConfiguredEngines({"xkb:us::eng", "anthy"}));
    constexpr auto kDeadline = 1500ms;
    const auto start = IBusClient::Clock::now();
    const auto client = IBusClient::connect(ibus().address(), start + kDeadline);
    ASSERT_NE(client, nullptr);
    const tonpara_test::HarnessIBus::Frozen frozen(ibus());
    platform::selectJapaneseEngine(*client);
    EXPECT_TRUE(client->configuredEngines().empty());
    EXPECT_LT(since(start), kDeadline + kSlack);
}

// The policy against the real daemon: a configured Japanese engine becomes
// the engine in use; without one the engine stays.
TEST_F(IBusClientTest, SelectsAConfiguredJapaneseEngine) {
    const struct {
        const char* name;
        std::vector<std::string> configured;
        std::string expected;
    } rows[] = {
        {"no Japanese engine configured", {"xkb:us::eng"}, "xkb:us::eng"},
        {"Anthy configured after the keyboard", {"xkb:us::eng", "anthy"}, "anthy"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(ibus().setConfiguredEngines(row.configured));
        ASSERT_TRUE(ibus().setGlobalEngine("xkb:us::eng"));
        const auto client = IBusClient::connect(ibus().address(), IBusClient::Clock::now() + 20s);
        ASSERT_NE(client, nullptr);
        platform::selectJapaneseEngine(*client);
        const auto engine = client->globalEngine();
        ASSERT_TRUE(engine.has_value());
        EXPECT_EQ(engine->name, row.expected);
    }
}
