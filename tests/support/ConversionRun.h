// One character-set conversion run to its end, with everything a comparison
// of two codecs looks at: the bytes written, the input and room left, and the
// outcome. Shared by the codec's unit test and its fuzz target.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "checks/Charset.h"

namespace testing_support {

struct ConversionRun {
    std::string out;
    size_t inLeft = 0;
    size_t outLeft = 0;
    charset::Outcome outcome = charset::Outcome::Complete;
    bool opened = false;

    bool operator==(const ConversionRun& o) const {
        return opened == o.opened && out == o.out && inLeft == o.inLeft && outLeft == o.outLeft && outcome == o.outcome;
    }
};

// Opens the conversion with `opener` (charset::open or charset::openOwn) and
// converts `input` into `room` bytes; not opened: a run with opened false.
inline ConversionRun convertWith(decltype(&charset::open) opener, const char* from, const char* to,
                                 const std::string& input, size_t room) {
    ConversionRun r;
    const std::unique_ptr<charset::Conversion> conversion = opener(from, to);
    if (!conversion) return r;
    r.opened = true;
    std::vector<char> buffer(room + 1);
    const char* in = input.data();
    char* out = buffer.data();
    r.inLeft = input.size();
    r.outLeft = room;
    r.outcome = conversion->convert(in, r.inLeft, out, r.outLeft);
    r.out.assign(buffer.data(), static_cast<size_t>(out - buffer.data()));
    return r;
}

}  // namespace testing_support
