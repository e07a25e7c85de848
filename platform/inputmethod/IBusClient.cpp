/*
 * Talks to IBus over a private GDBus connection built on a socket that connectAuthenticated has
 * already authenticated within a deadline. connect sets up the connection, says Hello and keeps
 * the deadline; every later query goes through Call::run, which spends only the time left before
 * that same deadline. Replies are checked against an expected type, and anything else, error
 * replies included, reads as an empty result. The queries list configured engines, describe them,
 * read or set the global engine, and find engine objects by introspecting other bus names so a
 * property can be activated on one.
 */
#include "platform/inputmethod/IBusClient.h"

#include "platform/inputmethod/DBusConnect.h"
#include "platform/inputmethod/Gio.h"

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

constexpr const char* kBusService = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kService = "org.freedesktop.IBus";
constexpr const char* kPath = "/org/freedesktop/IBus";
constexpr const char* kConfigService = "org.freedesktop.IBus.Config";
constexpr const char* kConfigPath = "/org/freedesktop/IBus/Config";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kIntrospectable = "org.freedesktop.DBus.Introspectable";
constexpr std::string_view kEngineInterface = "org.freedesktop.IBus.Engine";
constexpr std::string_view kPanelService = "org.freedesktop.IBus.Panel";
constexpr guint32 kPropertyChecked = 1; // IBus's PROP_STATE_CHECKED
// Engine objects lie a few levels down their component's object tree.
constexpr int kMaxTreeDepth = 10;

// Lets a unique_ptr own one GVariant reference; every Variant below holds a reference it must
// drop.
struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// The value inside however many variants wrap it.
Variant unwrapped(Variant value) {
    // Each step takes the inner value and drops the outer one; e.g. a variant holding a variant of
    // a tuple comes out as the tuple.
    while (value && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT)) {
        value = Variant(g_variant_get_variant(value.get()));
    }
    return value;
}

Variant child(GVariant* container, gsize index) {
    return Variant(g_variant_get_child_value(container, index));
}

std::string stringOf(GVariant* value) {
    // A value of any other type gives an empty string rather than an error.
    return g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr)
                                                              : std::string();
}

// An IBusEngineDesc as IBus serialises it: a structure of the type name,
// attachments, then name, long name, description, language and more.
std::optional<EngineDesc> engineDescOf(GVariant* serialised) {
    // The extra reference is taken because unwrapped owns and drops what it is given, while the
    // caller keeps `serialised`.
    const Variant value = unwrapped(Variant(g_variant_ref(serialised)));
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_TUPLE) ||
        g_variant_n_children(value.get()) < 6 ||
        stringOf(child(value.get(), 0).get()) != "IBusEngineDesc") {
        return std::nullopt;
    }
    // Of the fields listed above, index 2 (name) and index 5 (language) are kept.
    return EngineDesc{stringOf(child(value.get(), 2).get()), stringOf(child(value.get(), 5).get())};
}

std::vector<std::string> stringsOf(GVariant* value) {
    std::vector<std::string> strings;
    if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        return strings;
    }
    const gsize count = g_variant_n_children(value);
    for (gsize i = 0; i < count; ++i) {
        strings.push_back(stringOf(child(value, i).get()));
    }
    return strings;
}

} // namespace

// One method call and its reply's body, made with whatever time is left.
struct IBusClient::Call {
    // `arguments` is a tuple, or nullptr for none; a floating one is taken.
    static Variant run(IBusClient& client, const char* service, const char* path,
                       const char* interface, const char* method, GVariant* arguments,
                       const GVariantType* replyType) {
        // Taking the argument first means it is released on every return path, including the early
        // one at the deadline.
        const Variant sunk(arguments != nullptr ? g_variant_ref_sink(arguments) : nullptr);
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(client.deadline_ - Clock::now());
        // All calls of one client share the deadline given to connect, so once it has passed every
        // call returns nothing without sending.
        if (left.count() <= 0) {
            return nullptr;
        }
        // A client exists only once GIO has been loaded.
        const Gio& g = *gio();
        GDBusMessage* message = g.messageNewMethodCall(service, path, interface, method);
        if (sunk) {
            g.messageSetBody(message, sunk.get());
        }
        // Switching input on must not launch a service that is not running.
        g.messageSetFlags(message, G_DBUS_MESSAGE_FLAGS_NO_AUTO_START);
        // The timeout is the milliseconds left, e.g. 1500 ms left waits at most 1500 ms, capped at
        // G_MAXINT to fit a gint.
        GDBusMessage* reply = g.sendWithReplySync(
            client.bus_, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE,
            static_cast<gint>(std::min<long long>(left.count(), G_MAXINT)), nullptr, nullptr,
            nullptr);
        g.objectUnref(message);
        if (reply == nullptr) {
            return nullptr;
        }
        Variant body;
        if (g.messageGetType(reply) == G_DBUS_MESSAGE_TYPE_METHOD_RETURN) {
            GVariant* got = g.messageGetBody(reply);
            // A reply with no body is treated as an empty tuple, so methods returning nothing
            // match G_VARIANT_TYPE_UNIT.
            if (got == nullptr) {
                got = g_variant_new_tuple(nullptr, 0);
            }
            if (g_variant_is_of_type(got, replyType)) {
                body = Variant(g_variant_ref_sink(got));
            } else if (g_variant_is_floating(got)) {
                g_variant_unref(g_variant_ref_sink(got));
            }
        }
        // A matched body was given its own reference above, so it outlives the reply.
        g.objectUnref(reply);
        return body;
    }
};

std::unique_ptr<IBusClient> IBusClient::connect(const std::string& address,
                                                Clock::time_point deadline) {
    const Gio* g = gio();
    if (g == nullptr) {
        return nullptr;
    }
    // Authentication happens here, bounded by the deadline; GLib is handed only a finished socket.
    OwnedFd fd = connectAuthenticated(address, deadline);
    if (!fd) {
        return nullptr;
    }
    GSocket* socket = g->socketNewFromFd(fd.get(), nullptr);
    if (socket == nullptr) {
        return nullptr;
    }
    // Released only once the GSocket exists, so a failure above still closes the descriptor
    // through OwnedFd.
    fd.release(); // the socket closes it
    GSocketConnection* stream = g->socketConnectionCreate(socket);
    // The connection holds its own reference to the socket, as the bus connection does to the
    // stream below.
    g->objectUnref(socket);
    // Authenticated already, so GLib is asked for nothing that could wait.
    GDBusConnection* bus = g->connectionNewSync(
        reinterpret_cast<GIOStream*>(stream), nullptr, G_DBUS_CONNECTION_FLAGS_NONE, nullptr, nullptr, nullptr);
    g->objectUnref(stream);
    if (bus == nullptr) {
        return nullptr;
    }
    // So that a lost IBus connection does not end the program.
    g->connectionSetExitOnClose(bus, FALSE);
    std::unique_ptr<IBusClient> client(new IBusClient(bus, deadline));
    // A bus takes calls only from a connection that has said Hello.
    if (!Call::run(*client, kBusService, kBusPath, kBusService, "Hello", nullptr,
                   G_VARIANT_TYPE("(s)"))) {
        return nullptr;
    }
    return client;
}

IBusClient::IBusClient(GDBusConnection* bus, Clock::time_point deadline)
    : bus_(bus), deadline_(deadline) {}

// Dropping the last reference closes the socket on GLib's own thread and
// waits for nothing.
IBusClient::~IBusClient() {
    gio()->objectUnref(bus_);
}

std::vector<std::string> IBusClient::configuredEngines() {
    const Variant reply =
        Call::run(*this, kConfigService, kConfigPath, "org.freedesktop.IBus.Config", "GetValue",
                  g_variant_new("(ss)", "general", "preload-engines"), G_VARIANT_TYPE("(v)"));
    if (!reply) {
        return {};
    }
    // IBus's config answers GetValue with a variant holding an "as" list; any other type gives an
    // empty list.
    return stringsOf(unwrapped(child(reply.get(), 0)).get());
}

std::vector<EngineDesc> IBusClient::describe(const std::vector<std::string>& names) {
    std::vector<EngineDesc> descs;
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
    for (const std::string& name : names) {
        g_variant_builder_add(&list, "s", name.c_str());
    }
    // An empty `names` still makes one call, with an empty list.
    const Variant reply = Call::run(*this, kService, kPath, kService, "GetEnginesByNames",
                                    g_variant_new("(as)", &list), G_VARIANT_TYPE("(av)"));
    if (!reply) {
        return descs;
    }
    const Variant engines = child(reply.get(), 0);
    const gsize count = g_variant_n_children(engines.get());
    for (gsize i = 0; i < count; ++i) {
        // Entries that are not IBusEngineDesc structures are dropped, so the result can be shorter
        // than `names`.
        if (auto desc = engineDescOf(child(engines.get(), i).get())) {
            descs.push_back(*std::move(desc));
        }
    }
    return descs;
}

std::optional<EngineDesc> IBusClient::globalEngine() {
    const Variant reply =
        Call::run(*this, kService, kPath, kProperties, "Get",
                  g_variant_new("(ss)", kService, "GlobalEngine"), G_VARIANT_TYPE("(v)"));
    if (!reply) {
        return std::nullopt;
    }
    return engineDescOf(child(reply.get(), 0).get());
}

bool IBusClient::setGlobalEngine(const std::string& name) {
    return Call::run(*this, kService, kPath, kService, "SetGlobalEngine",
                     g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE_UNIT) != nullptr;
}

std::vector<EngineObject> IBusClient::engineObjects() {
    std::vector<EngineObject> found;
    const Variant reply = Call::run(*this, kBusService, kBusPath, kBusService, "ListNames", nullptr,
                                    G_VARIANT_TYPE("(as)"));
    if (!reply) {
        return found;
    }
    for (const std::string& name : stringsOf(child(reply.get(), 0).get())) {
        // Components have well-known names; the daemon's own do not serve
        // engines.
        if (name.empty() || name.front() == ':' || name == kBusService || name == kService ||
            name == kConfigService || name.rfind(kPanelService, 0) == 0) {
            continue;
        }
        // Each remaining name is searched from its root object; a name that does not answer
        // Introspect in time adds nothing.
        walk(name, "/", 0, found);
    }
    return found;
}

void IBusClient::walk(const std::string& busName, const std::string& path, int depth,
                      std::vector<EngineObject>& found) {
    // Depth counts levels below "/", so at most 11 levels, depths 0 to 10, are introspected per
    // name.
    if (depth > kMaxTreeDepth) {
        return;
    }
    const Variant reply = Call::run(*this, busName.c_str(), path.c_str(), kIntrospectable,
                                    "Introspect", nullptr, G_VARIANT_TYPE("(s)"));
    if (!reply) {
        return;
    }
    const std::string xml = stringOf(child(reply.get(), 0).get());
    // A plain text search of the introspection XML: any object declaring the engine interface is
    // recorded, and its children are still walked.
    if (xml.find("<interface name=\"" + std::string(kEngineInterface) + "\"") !=
        std::string::npos) {
        found.push_back({busName, path});
    }
    // Child nodes are listed as <node name="child"/>.
    constexpr std::string_view kNode = "<node name=\"";
    for (std::size_t at = xml.find(kNode); at != std::string::npos; at = xml.find(kNode, at + 1)) {
        const std::size_t start = at + kNode.size();
        const std::size_t end = xml.find('"', start);
        if (end == std::string::npos) {
            break;
        }
        const std::string name = xml.substr(start, end - start);
        // A name holding '/', as an absolute node name would, is skipped so only direct children
        // are followed.
        if (name.empty() || name.find('/') != std::string::npos) {
            continue;
        }
        // Child paths join with one slash: "/" and "org" give "/org", then "/org" and "IBus" give
        // "/org/IBus".
        walk(busName, path == "/" ? path + name : path + '/' + name, depth + 1, found);
    }
}

bool IBusClient::activateProperty(const EngineObject& engine, const std::string& property) {
    // Sends the property name with the checked state (1); success needs an empty reply before the
    // deadline.
    return Call::run(*this, engine.busName.c_str(), engine.path.c_str(),
                     std::string(kEngineInterface).c_str(), "PropertyActivate",
                     g_variant_new("(su)", property.c_str(), kPropertyChecked),
                     G_VARIANT_TYPE_UNIT) != nullptr;
}

} // namespace platform
