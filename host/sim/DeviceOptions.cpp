/*
 * Turns the word for a line's pace into its enum value and leaves the caller's value untouched
 * when the word is unknown.
 */
#include "sim/DeviceOptions.h"

namespace comm_host {

bool parseLineTiming(const std::string& text, LineTiming& timing) {
    if (text == "line") {
        timing = LineTiming::Line;
    } else if (text == "instant") {
        timing = LineTiming::Instant;
    } else {
        return false;
    }
    return true;
}

}  // namespace comm_host
