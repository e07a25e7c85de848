// Must compile with the RTF reader's flags (see drill.cpp).
#include "rtf/RtfReader.h"
