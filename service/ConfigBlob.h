// The stored configuration blob, decoded into the settings record. A pure
// function of the bytes, so that it can be tested and fuzzed on its own.
#pragma once

#include "compat/CArray.h"

// The first 16 bits of a counted configuration blob; below it the blob is
// plain (six values and no count), above it the blob is not read.
constexpr unsigned short CONFIG_VERSION_MARKER = 20000;

namespace comm {
// The settings that the stored configuration's bytes give: the defaults, then
// a plain blob's six values or a counted blob's `count` values (never more
// than the bytes hold; above six the record grows). Values are 32-bit
// integers in the machine's byte order; one that the bytes end inside keeps
// what it had. Only CArray's growth can throw (std::bad_alloc).
void decodeSettings(const unsigned char* bytes, int size, CArray<int, int>& settings);
}  // namespace comm
