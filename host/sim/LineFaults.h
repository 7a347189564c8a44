// Faults injected into a simulated line, drawn from a seeded generator so
// that one seed gives one run, byte for byte.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace comm_host {

// Probabilities from 0 to 1. The byte faults hit every byte in either
// direction; the reply faults hit every piece that the device hands to the
// line in one go.
struct FaultRates {
    double drop = 0;     // a byte lost
    double corrupt = 0;  // a byte with one bit flipped
    double extra = 0;    // a noise byte after a byte
    double silence = 0;  // a reply not sent at all
    double split = 0;    // a reply cut in two by a pause longer than the frame gap

    bool any() const { return drop > 0 || corrupt > 0 || extra > 0 || silence > 0 || split > 0; }
};

// "drop=0.01,split=0.2": false and a one-line reason for an unknown name or
// a value that is no probability.
bool parseFaultRates(const std::string& text, FaultRates& rates, std::string& error);

// One direction's faults. Each byte takes the same number of draws whatever
// befalls it, so the faults of a direction depend only on its own bytes and
// on the seed, never on how the bytes were cut into reads and writes.
class FaultStream {
public:
    FaultStream(const FaultRates& rates, std::uint64_t seed) : rates_(rates), random_(seed) {}

    // The bytes as the far end gets them.
    std::vector<unsigned char> passBytes(const unsigned char* bytes, size_t count);

    struct Reply {
        bool silenced = false;
        size_t splitAt = 0;  // 0: not split; otherwise the pause comes before this byte
    };
    // The fate of one reply of `size` bytes (after its byte faults).
    Reply passReply(size_t size);

private:
    bool happens(double probability);

    FaultRates rates_;
    std::mt19937_64 random_;  // its output is fixed by the standard, so seeds carry across builds
};

}  // namespace comm_host
