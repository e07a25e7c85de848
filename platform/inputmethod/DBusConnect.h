#pragma once
// Connecting to a D-Bus server by its address, within a deadline.
//
// libdbus, and with it Qt's D-Bus module, waits without any timeout for a
// server that takes the connection and then never answers the
// authentication, as a stopped daemon does. Qt does that wait on its one
// D-Bus thread, so every other D-Bus user of the process (the accessibility
// bridge, an input-method plugin) waits behind it, and Qt's teardown joins
// that thread. Here the socket is connected and authenticated by hand, and
// no step waits past the caller's deadline.
#include "platform/inputmethod/OwnedFd.h"

#include <chrono>
#include <string>

namespace platform {

// Connects to the first unix socket of `address` that takes the connection
// ("unix:path=..." or "unix:abstract=...", alternatives separated by ';'; a
// transport of another kind is skipped) and authenticates as this process's
// user (SASL EXTERNAL). Returns the socket, non-blocking and ready for D-Bus
// messages, or an empty one when no socket takes the connection, the server
// refuses us or answers nonsense, or the deadline passes first. Never waits
// past the deadline.
OwnedFd connectAuthenticated(const std::string& address,
                             std::chrono::steady_clock::time_point deadline);

} // namespace platform
