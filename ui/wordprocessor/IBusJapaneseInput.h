#pragma once
// Switches IBus to Japanese input for the input context that has the focus.
//
// IBus 1.5 has no on/off switch: Japanese input is on when a Japanese
// engine is the engine in use, in its kana mode. So the learner's configured
// engines (the "general/preload-engines" setting read through IBus's own
// config service, and on GNOME the desktop's input sources) are looked up,
// in that order; if one of them is a Japanese input method,
// it becomes the global engine unless a Japanese engine is already in use,
// and the engine is asked for its kana mode ("InputMode.Hiragana", the name
// the Japanese engines for IBus share). The engine is asked itself because
// the daemon takes calls on an input context only from that context's own
// client, here Qt's input-method plugin.
// Where no Japanese engine is configured nothing changes, and nothing here
// ever switches away from Japanese input.
//
// IBus runs its own bus, found as IBus clients find it: $IBUS_ADDRESS, else
// the address file that ibus-daemon writes for this display. The whole
// conversation runs on a pool thread, so the window never waits for it;
// without IBus, or on any error, nothing happens and nothing is printed.
#include <QString>
#include <QStringList>
#include <optional>

namespace wordprocessor {

// Starts the switch in the background and returns at once.
void switchIBusToJapaneseAsync();

// The same, on the calling thread; every call on the bus times out.
void switchIBusToJapanese();

// The IBus bus address: $IBUS_ADDRESS, else the IBUS_ADDRESS line of the
// address file, or nothing when there is no IBus for this display.
std::optional<QString> ibusAddress();

// Where ibus-daemon writes its address for the current display:
// $IBUS_ADDRESS_FILE, else <config dir>/ibus/bus/<machine id>-<host>-<display>.
QString ibusAddressFile();

// The IBUS_ADDRESS value of an address file's text, or nothing.
std::optional<QString> addressFromFile(const QString& fileText);

// Whether an engine of this name and language is a Japanese input method
// (a keyboard layout such as "xkb:jp::jpn" is not).
bool isJapaneseInputMethod(const QString& engineName, const QString& language);

} // namespace wordprocessor
