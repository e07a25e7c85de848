#pragma once
// GIO, loaded the first time the word processor talks to IBus or reads the
// desktop's input sources, rather than linked: linked, it and the libraries
// it needs were mapped and relocated at every start of the program, for
// questions asked only in word-processor mode under IBus. GLib itself is
// Qt's and always loaded, so GVariant and friends are called directly.
#include <gio/gio.h>

namespace platform {

struct Gio {
    decltype(&g_object_unref) objectUnref = nullptr;

    // The desktop's settings.
    decltype(&g_settings_schema_source_get_default) schemaSourceGetDefault = nullptr;
    decltype(&g_settings_schema_source_lookup) schemaSourceLookup = nullptr;
    decltype(&g_settings_schema_has_key) schemaHasKey = nullptr;
    decltype(&g_settings_schema_unref) schemaUnref = nullptr;
    decltype(&g_settings_new_full) settingsNewFull = nullptr;
    decltype(&g_settings_get_value) settingsGetValue = nullptr;

    // A D-Bus connection over a socket of ours.
    decltype(&g_socket_new_from_fd) socketNewFromFd = nullptr;
    decltype(&g_socket_connection_factory_create_connection) socketConnectionCreate = nullptr;
    decltype(&g_dbus_connection_new_sync) connectionNewSync = nullptr;
    decltype(&g_dbus_connection_set_exit_on_close) connectionSetExitOnClose = nullptr;
    decltype(&g_dbus_connection_send_message_with_reply_sync) sendWithReplySync = nullptr;
    decltype(&g_dbus_message_new_method_call) messageNewMethodCall = nullptr;
    decltype(&g_dbus_message_set_body) messageSetBody = nullptr;
    decltype(&g_dbus_message_set_flags) messageSetFlags = nullptr;
    decltype(&g_dbus_message_get_message_type) messageGetType = nullptr;
    decltype(&g_dbus_message_get_body) messageGetBody = nullptr;
};

// GIO's functions, loaded on the first call and kept for the rest of the
// process; nullptr when the library or one of them cannot be found, and
// then whatever needed it does nothing. Safe from any thread.
const Gio* gio();

} // namespace platform
