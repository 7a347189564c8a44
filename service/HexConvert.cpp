#include "service/HexConvert.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "compat/Numbers.h"
#include "service/Split.h"

namespace {
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// Digit values by character, -1 for a non-digit. A table rather than range
// tests: with branches, the mix of letters and numbers in real data costs a
// mispredicted jump every few characters.
struct DigitTable {
    signed char value[256];
    constexpr DigitTable() : value{} {
        for (int c = 0; c < 256; ++c) value[c] = -1;
        for (int d = 0; d < 10; ++d) value['0' + d] = static_cast<signed char>(d);
        for (int d = 0; d < 6; ++d) {
            value['a' + d] = static_cast<signed char>(10 + d);
            value['A' + d] = static_cast<signed char>(10 + d);
        }
    }
};
constexpr DigitTable DIGITS;

// A pair's byte as high[first] | low[second]: a digit's value already in its
// place, and for anything else a bit above the byte that survives the OR.
constexpr unsigned NOT_A_DIGIT = 0x100;
struct PairTables {
    uint16_t high[256];
    uint16_t low[256];
    constexpr PairTables() : high{}, low{} {
        for (int c = 0; c < 256; ++c) {
            const int d = DIGITS.value[c];
            high[c] = static_cast<uint16_t>(d < 0 ? NOT_A_DIGIT : static_cast<unsigned>(d) << 4);
            low[c] = static_cast<uint16_t>(d < 0 ? NOT_A_DIGIT : static_cast<unsigned>(d));
        }
    }
};
constexpr PairTables PAIRS;

int digitValue(char c) noexcept { return DIGITS.value[static_cast<unsigned char>(c)]; }

// The value of one pair as the "%x" text conversion reads it: one leading
// "-" is dropped, then the C library's unsigned reading in base 16 (blanks,
// a sign and a "0x" prefix allowed; reading stops at the first non-digit),
// low 8 bits kept. Two valid digits, by far the usual case, skip the library.
#if defined(__GNUC__)
__attribute__((noinline, cold))
#endif
unsigned char libraryPairValue(char high, char low) noexcept {
    char pair[3] = {high, low, '\0'};
    const char* text = pair[0] == '-' ? pair + 1 : pair;
    return static_cast<unsigned char>(compat::readUnsigned(text, 16));
}

inline unsigned char pairValue(char high, char low) noexcept {
    const int h = digitValue(high), l = digitValue(low);
    if ((h | l) >= 0) return static_cast<unsigned char>(h * 16 + l);
    return libraryPairValue(high, low);
}

// The two digits of every byte value, so that a byte costs one look-up and
// one two-character copy instead of two look-ups with their shifts.
struct DigitPairs {
    char pair[256][2];
    constexpr DigitPairs() : pair{} {
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = HEX_DIGITS[b >> 4];
            pair[b][1] = HEX_DIGITS[b & 0x0F];
        }
    }
};
constexpr DigitPairs PAIR_DIGITS;

void appendHex(const unsigned char* bytes, size_t count, char* out) noexcept {
    for (size_t k = 0; k < count; ++k) std::memcpy(out + 2 * k, PAIR_DIGITS.pair[bytes[k]], 2);
}
}  // namespace

namespace CDevServer {

int SvrStr2Byte(CString& text, CByteArray& bytes) {
    const int length = text.GetLength();
    bytes.SetSize(length);
    if (length > 0) std::memcpy(bytes.GetData(), text.GetString(), static_cast<size_t>(length));
    return length;
}

int SvrByte2Str(CByteArray& bytes, CString& text) {
    bytes.SetAtGrow(bytes.GetSize(), 0);
    text = reinterpret_cast<const char*>(bytes.GetData());
    return bytes.GetSize();
}

int SvrHStr2HByte(CString& hex, CByteArray& bytes) { return comm::hexToBytes(comm::viewOf(hex), bytes); }

int SvrHByte2HStr(CByteArray& bytes, CString& hex) {
    const int count = bytes.GetSize();
    CString result;
    char* out = result.GetBufferSetLength(2 * count);
    if (count > 0) appendHex(bytes.GetData(), static_cast<size_t>(count), out);
    hex = std::move(result);
    return 1;
}

void SvrStr2Hbyte(CString& text, CString& hex) {
    const int count = text.GetLength();
    CString result;
    char* out = result.GetBufferSetLength(2 * count);
    if (count > 0) appendHex(reinterpret_cast<const unsigned char*>(text.GetString()), static_cast<size_t>(count), out);
    hex = std::move(result);
}

int SvrChangeStrIncode(CByteArray& bytes, int mode) {
    if (mode != 0) return 1;
    if (bytes.GetSize() % 2 != 0) bytes.SetAtGrow(bytes.GetSize(), 0);
    unsigned char* data = bytes.GetData();
    for (int k = 0; k + 1 < bytes.GetSize(); k += 2) {
        const unsigned char first = data[k];
        data[k] = data[k + 1];
        data[k + 1] = first;
    }
    return 1;
}

}  // namespace CDevServer

namespace comm {

void bytesToHexDigits(const unsigned char* bytes, size_t count, char* out) noexcept { appendHex(bytes, count, out); }

bool hexDigitPairsToBytes(const char* text, size_t count, unsigned char* out) noexcept {
    // The refusal is OR-ed into the bytes themselves and tested once per
    // eight pairs: a test per pair costs more than the look-ups it guards.
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const auto& high = PAIRS.high;
    const auto& low = PAIRS.low;
    unsigned refused = 0;
    size_t k = 0;
    for (; k + 8 <= count; k += 8, in += 16) {
        for (size_t j = 0; j < 8; ++j) {
            const unsigned byte = high[in[2 * j]] | low[in[2 * j + 1]];
            refused |= byte;
            out[k + j] = static_cast<unsigned char>(byte);
        }
        if ((refused & NOT_A_DIGIT) != 0) return false;
    }
    for (; k < count; ++k, in += 2) {
        const unsigned byte = high[in[0]] | low[in[1]];
        refused |= byte;
        out[k] = static_cast<unsigned char>(byte);
    }
    return (refused & NOT_A_DIGIT) == 0;
}

void hexPairsToBytes(const char* text, size_t count, unsigned char* out) noexcept {
    // Digits only, by far the usual case, go through the tight loop; a text
    // with anything else is read again pair by pair as the library reads it.
    if (hexDigitPairsToBytes(text, count, out)) return;
    for (size_t k = 0; k < count; ++k) out[k] = pairValue(text[2 * k], text[2 * k + 1]);
}

int hexToBytes(std::string_view hex, CByteArray& bytes) {
    if (hex.empty() || hex.size() % 2 != 0) return 0;
    bytes.SetSize(static_cast<int>(hex.size() / 2));
    hexPairsToBytes(hex.data(), hex.size() / 2, bytes.GetData());
    return 1;
}

bool isHexDigits(std::string_view text) noexcept {
    for (char ch : text) {
        if (digitValue(ch) < 0) return false;
    }
    return true;
}

bool isHexText(const CString& text) noexcept { return isHexDigits(viewOf(text)); }

std::string_view withoutSpaces(std::string_view text, CString& joined) {
    // Without a space the cut gives the text back whole: nothing to build.
    if (text.find(' ') == std::string_view::npos) return text;
    const ArgItems pieces = splitArgs(text, " ");
    size_t length = 0;
    for (std::string_view piece : pieces) length += piece.size();
    char* out = joined.GetBufferSetLength(static_cast<int>(length));
    for (std::string_view piece : pieces) {
        if (!piece.empty()) std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    }
    return viewOf(joined);
}

CString withoutSpaces(CString text) {
    CString joined;
    const std::string_view result = withoutSpaces(viewOf(text), joined);
    return result.data() == text.GetString() ? text : joined;
}

}  // namespace comm
