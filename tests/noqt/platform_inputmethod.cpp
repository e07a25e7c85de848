// Must compile with the input-method library's flags (see drill.cpp).
#include "platform/inputmethod/DBusConnect.h"
#include "platform/inputmethod/DesktopInputSources.h"
#include "platform/inputmethod/Gio.h"
#include "platform/inputmethod/IBusAddress.h"
#include "platform/inputmethod/IBusClient.h"
#include "platform/inputmethod/IBusConversationRunner.h"
#include "platform/inputmethod/JapaneseEngineSelection.h"
#include "platform/inputmethod/OwnedFd.h"
