#pragma once
// Which engine IBus is switched to for Japanese input, and how.
//
// IBus 1.5 has no on/off switch: Japanese input is on when a Japanese
// engine is the engine in use, in its kana mode. So the learner's configured
// engines (IBus's own "general/preload-engines" setting, and on GNOME the
// desktop's input sources) are looked up, in that order; if one of them is
// a Japanese input method, it becomes the global engine unless a Japanese
// engine is already in use, and the engine is asked for its kana mode
// ("InputMode.Hiragana", the name the Japanese engines for IBus share). The
// engine is asked itself because the daemon takes calls on an input context
// only from that context's own client, here Qt's input-method plugin.
// Where no Japanese engine is configured nothing changes, and nothing here
// ever switches away from Japanese input.
#include <string_view>

namespace platform {

class IBusClient;

// Selects the Japanese engine and its kana mode over a conversation with
// IBus; returns when it is done or the conversation's deadline has passed.
void selectJapaneseEngine(IBusClient& ibus);

// Whether an engine of this name and language is a Japanese input method
// (a keyboard layout such as "xkb:jp::jpn" is not).
bool isJapaneseInputMethod(std::string_view engineName, std::string_view language);

} // namespace platform
