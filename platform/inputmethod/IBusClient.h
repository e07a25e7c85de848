#pragma once
// One conversation with ibus-daemon on IBus's own bus.
//
// Every call of a conversation, the connection and the bus's greeting
// included, ends by one deadline fixed when it starts: a daemon that is
// stopped or hangs costs the calling thread that much and no more, and a
// call after the deadline is not made at all. Any error, a late answer
// included, shows only as an empty result; nothing is printed.
//
// Built on GLib's D-Bus client over a socket connected and authenticated
// by DBusConnect, never on Qt's D-Bus module: Qt serves all of a process's
// connections from one thread, so a frozen IBus would stall the
// accessibility bridge and the input-method plugin with it.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using GDBusConnection = struct _GDBusConnection;

namespace platform {

// An engine as IBus describes it.
struct EngineDesc {
    std::string name;     // e.g. "anthy", "xkb:us::eng"
    std::string language; // e.g. "ja", "en"
};

// An object serving an engine: the bus name of its component and its path.
struct EngineObject {
    std::string busName;
    std::string path;
};

class IBusClient {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to the bus at `address` and greets it; nothing when the
    // daemon is not there, refuses us, or the deadline passes first.
    static std::unique_ptr<IBusClient> connect(const std::string& address,
                                               Clock::time_point deadline);
    ~IBusClient();
    IBusClient(const IBusClient&) = delete;
    IBusClient& operator=(const IBusClient&) = delete;

    // The engines in IBus's own "general/preload-engines" setting.
    std::vector<std::string> configuredEngines();
    // Descriptions of the engines of these names that IBus knows.
    std::vector<EngineDesc> describe(const std::vector<std::string>& names);
    // The engine in use for every input context.
    std::optional<EngineDesc> globalEngine();
    // Makes `name` the engine in use, starting its process if need be.
    bool setGlobalEngine(const std::string& name);
    // Every object on the bus that serves an engine. Components serve their
    // engines on their own connections, under paths of their own choosing,
    // so each component's object tree is walked.
    std::vector<EngineObject> engineObjects();
    // Activates the engine's property `property` (a menu item such as an
    // input mode), as its menu would.
    bool activateProperty(const EngineObject& engine, const std::string& property);

private:
    IBusClient(GDBusConnection* bus, Clock::time_point deadline);

    struct Call;
    void walk(const std::string& busName, const std::string& path, int depth,
              std::vector<EngineObject>& found);

    GDBusConnection* bus_;
    Clock::time_point deadline_;
};

} // namespace platform
