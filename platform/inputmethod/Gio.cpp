#include "platform/inputmethod/Gio.h"

#include <dlfcn.h>

namespace platform {
namespace {

// Every function of the table, so a missing one is noticed at load.
template <class Function> bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool load(Gio& g) {
    // Never unloaded: GObject types that GIO registers cannot be.
    void* library = dlopen("libgio-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    // dlsym on the library's handle also searches what it depends on, which
    // is where g_object_unref (GObject) lies.
    return resolve(library, "g_object_unref", g.objectUnref) &&
           resolve(library, "g_settings_schema_source_get_default", g.schemaSourceGetDefault) &&
           resolve(library, "g_settings_schema_source_lookup", g.schemaSourceLookup) &&
           resolve(library, "g_settings_schema_has_key", g.schemaHasKey) &&
           resolve(library, "g_settings_schema_unref", g.schemaUnref) &&
           resolve(library, "g_settings_new_full", g.settingsNewFull) &&
           resolve(library, "g_settings_get_value", g.settingsGetValue) &&
           resolve(library, "g_socket_new_from_fd", g.socketNewFromFd) &&
           resolve(library, "g_socket_connection_factory_create_connection",
                   g.socketConnectionCreate) &&
           resolve(library, "g_dbus_connection_new_sync", g.connectionNewSync) &&
           resolve(library, "g_dbus_connection_set_exit_on_close", g.connectionSetExitOnClose) &&
           resolve(library, "g_dbus_connection_send_message_with_reply_sync",
                   g.sendWithReplySync) &&
           resolve(library, "g_dbus_message_new_method_call", g.messageNewMethodCall) &&
           resolve(library, "g_dbus_message_set_body", g.messageSetBody) &&
           resolve(library, "g_dbus_message_set_flags", g.messageSetFlags) &&
           resolve(library, "g_dbus_message_get_message_type", g.messageGetType) &&
           resolve(library, "g_dbus_message_get_body", g.messageGetBody);
}

} // namespace

const Gio* gio() {
    static const Gio* const loaded = [] {
        static Gio functions;
        return load(functions) ? &functions : nullptr;
    }();
    return loaded;
}

} // namespace platform
