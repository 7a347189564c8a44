// GB18030 codes to code points and back, from the generated mapping.
#pragma once

#include <cstddef>

namespace charset::gb18030 {

// The code point of a two-byte code (lead 81..FE, any trail), 0 if none.
char32_t decodeTwoByte(unsigned char lead, unsigned char trail);
// The code point of a four-byte code by its linear index, 0 if none.
char32_t decodeFourByte(unsigned long index);
// Writes the code of a code point into bytes; returns its length (1, 2 or
// 4), or 0 when GB18030 has no code for it.
std::size_t encode(char32_t codePoint, unsigned char bytes[4]);

}  // namespace charset::gb18030
