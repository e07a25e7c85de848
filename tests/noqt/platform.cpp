// Must compile with the platform libraries' flags (see drill.cpp).
#include "platform/Component.h"
#include "platform/TextDecoding.h"
#include "platform/TimerService.h"
#include "platform/WavPlayer.h"
