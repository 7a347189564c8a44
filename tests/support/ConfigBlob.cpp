/*
 * Serialises settings into the byte blobs a device is initialised from, building both layouts from
 * one little-endian integer writer.
 */
#include "tests/support/ConfigBlob.h"

namespace testing_support {

namespace {
void putInt(std::vector<unsigned char>& out, int v) {
    // Shifting the unsigned value keeps negatives well defined: -1 becomes four FF bytes.
    const auto u = static_cast<unsigned int>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(u >> (8 * k)));
}
}  // namespace

std::vector<unsigned char> countedBlob(const std::vector<int>& settings) {
    // Low byte first: 0x4E20 is 20000.
    std::vector<unsigned char> blob{0x20, 0x4E};
    putInt(blob, static_cast<int>(settings.size()));
    for (int v : settings) putInt(blob, v);
    return blob;
}

std::vector<unsigned char> plainBlob(const std::vector<int>& settings) {
    std::vector<unsigned char> blob;
    for (int v : settings) putInt(blob, v);
    return blob;
}

}  // namespace testing_support
