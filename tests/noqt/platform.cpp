// Must compile with the platform libraries' flags (see drill.cpp).
#include "platform/CodePageDecoder.h"
#include "platform/CodePages.h"
#include "platform/Component.h"
#include "platform/PlainText.h"
#include "platform/TimerService.h"
#include "platform/Utf.h"
#include "platform/WavPlayer.h"
