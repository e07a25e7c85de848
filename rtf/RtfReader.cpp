#include "rtf/RtfReader.h"

#include "rtf/StateMachine.h"

namespace rtf {

bool isRtf(std::string_view bytes) {
    return bytes.substr(0, 5) == "{\\rtf";
}

bool readRtf(std::string_view bytes, Sink& sink) {
    if (!isRtf(bytes)) {
        return false;
    }
    readDocument(bytes, sink);
    return true;
}

} // namespace rtf
