#include "ui/ProcessEnd.h"

#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TONPARA_LEAK_CHECK_AT_END 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TONPARA_LEAK_CHECK_AT_END 1
#endif
#endif

#ifdef TONPARA_LEAK_CHECK_AT_END
#include <sanitizer/lsan_interface.h>
#endif

namespace ui {

void endProcess(int exitCode) {
    std::fflush(nullptr);
#ifdef TONPARA_LEAK_CHECK_AT_END
    // The leak checker runs from an exit handler, which _exit skips; run it
    // here so that a leak still fails a sanitizer build. The application
    // object and Qt's globals are alive and reachable at this point, so
    // skipping their teardown reports nothing. (ThreadSanitizer reports at
    // _exit itself.)
    __lsan_do_leak_check();
#endif
    ::_exit(exitCode);
}

} // namespace ui
