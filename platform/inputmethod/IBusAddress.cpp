/*
 * Finds the IBus bus address the way IBus clients do: the IBUS_ADDRESS variable first, otherwise
 * the address file named by IBUS_ADDRESS_FILE or built from the config folder, the machine id and
 * the display. A variable that is set but empty counts as unset throughout. Every lookup fails by
 * returning empty or nothing rather than an error, so a missing file, display or machine id simply
 * means no IBus.
 */
#include "platform/inputmethod/IBusAddress.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

// A set, non-empty variable, else nothing.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    // Both ends are trimmed; e.g. " abc\r\n" gives "abc", and all-whitespace text gives an empty
    // view.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// At most `limit` bytes of a small file; empty when it cannot be read.
std::string readSmallFile(const std::string& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (!file) {
        return text;
    }
    // Reads into a buffer of the full limit, then shrinks it to what gcount says was read, so a
    // shorter file leaves no padding.
    text.resize(limit);
    file.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// The machine id as D-Bus and IBus read it: D-Bus's own file first, then
// the system's.
std::string machineId() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        // A file that is missing or holds only whitespace falls through to the next path.
        const std::string id(trimmed(readSmallFile(path, 256)));
        if (!id.empty()) {
            return id;
        }
    }
    return {};
}

// The user's configuration folder by the XDG rules (a relative
// XDG_CONFIG_HOME counts as none), where ibus-daemon writes its address.
std::string configDir() {
    if (const auto dir = variable("XDG_CONFIG_HOME"); dir && dir->front() == '/') {
        return *dir;
    }
    if (const auto home = variable("HOME")) {
        return *home + "/.config";
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? std::string(user->pw_dir) + "/.config"
                                                      : std::string();
}

} // namespace

std::optional<std::string> addressFromFile(std::string_view fileText) {
    constexpr std::string_view kKey = "IBUS_ADDRESS=";
    while (!fileText.empty()) {
        const std::size_t end = std::min(fileText.find('\n'), fileText.size());
        const std::string_view line = fileText.substr(0, end);
        fileText.remove_prefix(std::min(end + 1, fileText.size()));
        // Only the first line with the key and a non-empty value counts; a CR left by CR LF
        // endings is trimmed, so "IBUS_ADDRESS=unix:path=/s\r\n" gives "unix:path=/s".
        if (line.substr(0, kKey.size()) == kKey) {
            const std::string_view address = trimmed(line.substr(kKey.size()));
            if (!address.empty()) {
                return std::string(address);
            }
        }
    }
    return std::nullopt;
}

std::string ibusAddressFile() {
    if (auto explicitFile = variable("IBUS_ADDRESS_FILE")) {
        return *std::move(explicitFile);
    }
    std::string host = "unix";
    std::string display = variable("WAYLAND_DISPLAY").value_or(std::string());
    // A Wayland display name is used whole with host "unix"; otherwise ":0.0" gives host "unix"
    // and display "0", and "box:10.0" gives host "box" and display "10".
    if (display.empty()) {
        // DISPLAY is [host]:number[.screen]
        const std::string x = variable("DISPLAY").value_or(std::string());
        const std::size_t colon = x.find(':');
        if (colon == std::string::npos) {
            return {};
        }
        if (colon > 0) {
            host = x.substr(0, colon);
        }
        display = x.substr(colon + 1);
        display = display.substr(0, display.find('.'));
    }
    const std::string machine = machineId();
    const std::string config = configDir();
    if (machine.empty() || display.empty() || config.empty()) {
        return {};
    }
    return config + "/ibus/bus/" + machine + '-' + host + '-' + display;
}

std::optional<std::string> ibusAddress() {
    if (auto fromEnvironment = variable("IBUS_ADDRESS")) {
        return fromEnvironment;
    }
    const std::string path = ibusAddressFile();
    if (path.empty()) {
        return std::nullopt;
    }
    // An unreadable or missing file reads as empty text and so gives nothing.
    return addressFromFile(readSmallFile(path, 64 * 1024));
}

} // namespace platform
