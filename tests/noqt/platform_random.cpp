// Must compile with the random source's flags (see drill.cpp).
#include "platform/random/RandomSource.h"
