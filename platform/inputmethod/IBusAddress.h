#pragma once
// Where IBus's own bus is, found as IBus clients find it: $IBUS_ADDRESS,
// else the address file that ibus-daemon writes for this display. Reads
// the environment and small local files; talks to nobody.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The IBus bus address: $IBUS_ADDRESS, else the IBUS_ADDRESS line of the
// address file, or nothing when there is no IBus for this display.
std::optional<std::string> ibusAddress();

// Where ibus-daemon writes its address for the current display:
// $IBUS_ADDRESS_FILE, else <config dir>/ibus/bus/<machine id>-<host>-<display>;
// empty when there is no display or no machine id.
std::string ibusAddressFile();

// The IBUS_ADDRESS value of an address file's text, or nothing.
std::optional<std::string> addressFromFile(std::string_view fileText);

} // namespace platform
