// Code conversion between the driver's three encodings on the character-set
// interface.
#pragma once

#include <climits>
#include <cstddef>


// What ConvertCode returns for a conversion that could not be opened or
// that reported failure.
constexpr int CONVERT_CODE_FAILED = INT_MIN;

namespace CDevServer {
// Converts inLength bytes of `in` into `out`. On entry outLength is the room
// in `out`, on return the room left. The room is cleared first, unless the
// conversion cannot be opened (then `out` is untouched). 0 when the
// conversion reported success, else CONVERT_CODE_FAILED; what was converted
// before a failure stays.
int ConvertCode(const char* from, const char* to, char* in, unsigned int inLength, char* out, unsigned int& outLength);
}  // namespace CDevServer

enum class CodeConversion {
    Converted,   // every input byte taken
    Partial,     // the conversion reported input left out, cut short or no room; the output holds what was produced
    CannotOpen,  // nothing was done
};

// Whether the room in `out` is zeroed once the conversion is open.
enum class OutputRoom { Kept, Cleared };

// The conversion itself, for callers that must tell a pair of encodings that
// cannot be opened from input the conversion skipped; ConvertCode is this
// with the room cleared and the outcome made a code. On a pair that cannot
// be opened `out` is untouched either way.
CodeConversion convertCode(const char* from, const char* to, const char* in, size_t inLength, char* out,
                           size_t& outLeft, OutputRoom room = OutputRoom::Kept);
