/*
 * Closes an owned descriptor when its owner is destroyed or move-assigned over.
 */
#include "platform/inputmethod/OwnedFd.h"

#include <unistd.h>

namespace platform {

OwnedFd::~OwnedFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    // Self-assignment keeps the descriptor open instead of closing it.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.release();
    }
    return *this;
}

} // namespace platform
