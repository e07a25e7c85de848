#include "platform/inputmethod/JapaneseEngineSelection.h"

#include "platform/inputmethod/DesktopInputSources.h"
#include "platform/inputmethod/IBusClient.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr const char* kKanaMode = "InputMode.Hiragana";

bool isJapanese(const EngineDesc& desc) {
    return isJapaneseInputMethod(desc.name, desc.language);
}

} // namespace

bool isJapaneseInputMethod(std::string_view engineName, std::string_view language) {
    return (language == "ja" || language.substr(0, 3) == "ja_") &&
           engineName.substr(0, 4) != "xkb:";
}

void selectJapaneseEngine(IBusClient& ibus) {
    std::vector<std::string> configured = ibus.configuredEngines();
    for (std::string& name : desktopIBusEngines()) {
        if (std::find(configured.begin(), configured.end(), name) == configured.end()) {
            configured.push_back(std::move(name));
        }
    }
    std::string japanese;
    for (const EngineDesc& desc : ibus.describe(configured)) {
        if (isJapanese(desc)) {
            japanese = desc.name;
            break;
        }
    }
    if (japanese.empty()) {
        return;
    }
    // A Japanese engine already in use stays: the learner may have chosen
    // another one than the first configured.
    const std::optional<EngineDesc> current = ibus.globalEngine();
    if ((!current || !isJapanese(*current)) && !ibus.setGlobalEngine(japanese)) {
        return;
    }
    // The kana mode. An input context takes calls from its own client only,
    // so the engine objects are asked directly; an engine without the mode
    // ignores the name.
    for (const EngineObject& engine : ibus.engineObjects()) {
        ibus.activateProperty(engine, kKanaMode);
    }
}

} // namespace platform
