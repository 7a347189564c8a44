// Decodes the part of a fuzz input that is not the text under test into a
// host, a port and settings, so that one input scripts a whole session:
// which variables exist, what the peer answers and how.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "tests/support/FakeHost.h"
#include "tests/support/FakePort.h"

namespace fuzzing {

// Splits an input at its first zero byte: the text before it (a command
// string cannot carry a zero, the host hands it over zero-terminated) and
// the script bytes after it.
struct SplitInput {
    std::string text;
    const unsigned char* script;
    size_t scriptSize;
};
SplitInput splitAtZero(const unsigned char* data, size_t size);

// Mostly small values, often the edges a faulty peer or script produces
// (negative, 0, block sizes, the receive size bound, INT_MAX), sometimes any.
int edgyInt(FuzzedDataProvider& in, int smallMax);

// The six settings of the configuration record.
std::vector<int> settings(FuzzedDataProvider& in);

// The variables of the tests' command strings, then more decoded from the
// input (some of a type the driver does not know).
void variables(FuzzedDataProvider& in, testing_support::FakeHost& host);

// Replies with bytes, results, counts and stop counts; a never-pausing peer
// is a reply repeated many times.
void replies(FuzzedDataProvider& in, testing_support::FakePort& port);

// Channel flags for a poll; empty may mean "no array at all".
std::vector<int> channelFlags(FuzzedDataProvider& in);

}  // namespace fuzzing
