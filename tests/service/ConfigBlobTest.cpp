/*
 * Checks how decodeSettings turns stored configuration bytes into a list of integer settings, from
 * values alone or values behind a count, where each setting the bytes do not fully hold keeps its
 * default.
 */
#include <gtest/gtest.h>

#include <vector>

#include "service/ConfigBlob.h"
#include "tests/support/Device.h"

namespace {

using testing_support::countedBlob;
using testing_support::plainBlob;
using Blob = std::vector<unsigned char>;

// Empty input goes in as a null pointer with size 0, so the "no bytes" case also requires the
// decoder to accept null.
std::vector<int> decoded(const Blob& bytes) {
    CArray<int, int> settings;
    comm::decodeSettings(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()), settings);
    std::vector<int> out;
    for (int i = 0; i < settings.GetSize(); ++i) out.push_back(settings[i]);
    return out;
}

Blob cut(Blob bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The bytes exactly as long as they are (a device pads its stored copy with
// zeros): whatever the bytes end inside keeps its default.
TEST(DecodeSettings, ReadsNoFurtherThanTheBytes) {
    struct Case {
        const char* what;
        Blob bytes;
        std::vector<int> expected;
    };
    // The defaults are 1, 1, 500, 13, 8, 2. Ten bytes of the plain form hold 0 and 3 but only part
    // of the 7, so the third setting stays 500 instead of taking a partial value.
    const Case cases[] = {
        {"no bytes", {}, {1, 1, 500, 13, 8, 2}},
        {"one byte", {0x00}, {1, 1, 500, 13, 8, 2}},
        {"plain, six values", plainBlob({0, 2, 1000, 10, 16, 3}), {0, 2, 1000, 10, 16, 3}},
        {"plain, two values", plainBlob({0, 3}), {0, 3, 500, 13, 8, 2}},
        {"plain, the third value cut", cut(plainBlob({0, 3, 7}), 10), {0, 3, 500, 13, 8, 2}},
        {"counted, two values", countedBlob({0, 3}), {0, 3, 500, 13, 8, 2}},
        {"counted, the count cut", cut(countedBlob({0}), 4), {1, 1, 500, 13, 8, 2}},
        {"counted, the second value cut", cut(countedBlob({4, 5}), 12), {4, 1, 500, 13, 8, 2}},
        {"counted, eight values grow the record", countedBlob({0, 1, 2, 3, 4, 5, 6, 7}), {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.bytes), c.expected) << c.what;
}

}  // namespace
