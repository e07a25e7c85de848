#pragma once
// Where IBus's own bus is, found as IBus clients find it: $IBUS_ADDRESS,
// else the address file that ibus-daemon writes for this display. Reads
// the environment and one small local file; talks to nobody.
#include <QString>
#include <optional>

namespace wordprocessor {

// The IBus bus address: $IBUS_ADDRESS, else the IBUS_ADDRESS line of the
// address file, or nothing when there is no IBus for this display.
std::optional<QString> ibusAddress();

// Where ibus-daemon writes its address for the current display:
// $IBUS_ADDRESS_FILE, else <config dir>/ibus/bus/<machine id>-<host>-<display>.
QString ibusAddressFile();

// The IBUS_ADDRESS value of an address file's text, or nothing.
std::optional<QString> addressFromFile(const QString& fileText);

} // namespace wordprocessor
