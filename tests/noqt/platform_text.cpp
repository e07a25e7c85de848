// Must compile with the text decoding library's flags (see drill.cpp).
#include "platform/text/CodePageDecoder.h"
#include "platform/text/CodePages.h"
#include "platform/text/PlainText.h"
#include "platform/text/Utf.h"
