// Must compile with the timer service's flags (see drill.cpp).
#include "platform/timers/Component.h"
#include "platform/timers/TimerGrid.h"
#include "platform/timers/TimerService.h"
