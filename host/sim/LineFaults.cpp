/*
 * Reads a list of fault probabilities and then decides, from one seeded generator per stream,
 * which bytes and replies are hit. passBytes and passReply advance the same generator, so the
 * order of calls on a stream is part of what a seed reproduces.
 */
#include "sim/LineFaults.h"

#include <algorithm>
#include <cstdlib>

namespace comm_host {
namespace {

bool parseProbability(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "0.5x" is refused, and NaN fails both comparisons.
    return end == text.c_str() + text.size() && value >= 0 && value <= 1;
}

}  // namespace

bool parseFaultRates(const std::string& text, FaultRates& rates, std::string& error) {
    FaultRates parsed;
    struct Name {
        const char* name;
        double FaultRates::*rate;
    };
    static constexpr Name names[] = {{"drop", &FaultRates::drop},       {"corrupt", &FaultRates::corrupt},
                                     {"extra", &FaultRates::extra},     {"silence", &FaultRates::silence},
                                     {"split", &FaultRates::split}};
    size_t at = 0;
    // The last item sets `at` to size + 1, which ends the loop; after a trailing comma `at` equals
    // the size, and the empty item is skipped. An empty text is therefore accepted and gives all
    // rates zero.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        at = comma + 1;
        if (item.empty()) continue;
        const size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        const Name* known = nullptr;
        for (const Name& candidate : names)
            if (name == candidate.name) known = &candidate;
        if (known == nullptr) {
            error = "--sim-faults: unknown fault '" + name + "' (known: drop, corrupt, extra, silence, split)";
            return false;
        }
        double value = 0;
        if (equals == std::string::npos || !parseProbability(item.substr(equals + 1), value)) {
            error = "--sim-faults: " + name + " needs a probability from 0 to 1, e.g. " + name + "=0.05";
            return false;
        }
        // A name given twice keeps its last value. The caller's rates change only after the whole
        // text has been accepted.
        parsed.*(known->rate) = value;
    }
    rates = parsed;
    return true;
}

// The draw stays below 1 and the comparison is strict, so probability 0 never happens and 1 always
// does.
bool FaultStream::happens(double probability) {
    // 53 bits make a double in [0, 1) without the library's distributions,
    // whose results differ between standard libraries.
    const double draw = static_cast<double>(random_() >> 11) / 9007199254740992.0;
    return draw < probability;
}

std::vector<unsigned char> FaultStream::passBytes(const unsigned char* bytes, size_t count) {
    std::vector<unsigned char> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const bool dropped = happens(rates_.drop);
        const bool corrupted = happens(rates_.corrupt);
        const bool followed = happens(rates_.extra);
        // Drawn even when no fault needs it, which keeps the count at four draws a byte. Bits 0 to
        // 2 pick the flipped bit, bits 8 to 15 are the noise byte.
        const std::uint64_t shape = random_();  // which bit flips, which noise byte
        if (!dropped) out.push_back(corrupted ? static_cast<unsigned char>(bytes[i] ^ (1U << (shape & 7))) : bytes[i]);
        if (followed) out.push_back(static_cast<unsigned char>(shape >> 8));
    }
    return out;
}

FaultStream::Reply FaultStream::passReply(size_t size) {
    Reply reply;
    reply.silenced = happens(rates_.silence);
    const bool split = happens(rates_.split);
    const std::uint64_t where = random_();
    // The split leaves at least one byte on each side: for size 5 and a draw of 10 it is 1 + 10 %
    // 4 = 3. Sizes below 2 would make the modulus zero or wrap it.
    if (!reply.silenced && split && size >= 2) reply.splitAt = 1 + static_cast<size_t>(where % (size - 1));
    return reply;
}

}  // namespace comm_host
