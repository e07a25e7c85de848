// Must compile with the timer component's flags (see drill.cpp).
#include "timer/NewCtrls.h"
