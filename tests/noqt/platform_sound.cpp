// Must compile with the sound library's flags (see drill.cpp).
#include "platform/sound/DataFiles.h"
#include "platform/sound/PulseOutput.h"
#include "platform/sound/Resampler.h"
#include "platform/sound/WavDecoder.h"
#include "platform/sound/WavPlayer.h"
