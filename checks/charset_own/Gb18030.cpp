/*
 * Maps between GB18030 codes and code points by searching the generated tables. Decoding indexes
 * the two-byte table directly and binary-searches the four-byte ranges. Encoding tries its sources
 * in a fixed order: ASCII, the exceptions, a sorted inverse of the two-byte table built on first
 * use, then the four-byte ranges. Zero means no mapping in both directions.
 */
#include "checks/charset_own/Gb18030.h"

#include <algorithm>
#include <cstdint>

#include "checks/charset_own/Gb18030Table.h"

namespace charset::gb18030 {
namespace {

constexpr std::size_t TWO_BYTE_CODES = LEAD_COUNT * TRAIL_COUNT;

// Code point to two-byte code, sorted by code point and then by code, so the
// first entry of a code point is its lowest code: the one iconv writes.
class TwoByteInverse {
public:
    TwoByteInverse() noexcept {
        for (std::size_t i = 0; i < TWO_BYTE_CODES; ++i) {
            if (twoByte[i] != 0) entries_[count_++] = {twoByte[i], static_cast<std::uint16_t>(i)};
        }
        std::sort(entries_, entries_ + count_, [](const Entry& a, const Entry& b) {
            return a.codePoint != b.codePoint ? a.codePoint < b.codePoint : a.slot < b.slot;
        });
    }

    // The table slot ((lead - 81) * TRAIL_COUNT + trail - 40) of a code point, or -1.
    long find(char32_t codePoint) const noexcept {
        const Entry* end = entries_ + count_;
        const Entry* e = std::lower_bound(entries_, end, codePoint,
                                          [](const Entry& entry, char32_t cp) { return entry.codePoint < cp; });
        return e != end && e->codePoint == codePoint ? static_cast<long>(e->slot) : -1;
    }

private:
    struct Entry {
        std::uint32_t codePoint;
        std::uint16_t slot;
    };
    // Held inline at full table size, 24192 entries, so building it allocates nothing; the largest
    // slot, 24191, fits in 16 bits.
    Entry entries_[TWO_BYTE_CODES] = {};
    std::size_t count_ = 0;
};

// Splits a linear index into mixed-radix digits, 10, 126 and 10 from the last byte backwards,
// undoing the index sum in decodeGb18030. Index 1260 gives 81 31 81 30.
void fourByteCode(unsigned long index, unsigned char bytes[4]) {
    bytes[3] = static_cast<unsigned char>(0x30 + index % 10);
    index /= 10;
    bytes[2] = static_cast<unsigned char>(0x81 + index % 126);
    index /= 126;
    bytes[1] = static_cast<unsigned char>(0x30 + index % 10);
    bytes[0] = static_cast<unsigned char>(0x81 + index / 10);
}

const EncodingException* findException(char32_t codePoint) {
    const EncodingException* end = encodingExceptions + encodingExceptionCount;
    const EncodingException* x = std::lower_bound(encodingExceptions, end, codePoint,
                                                  [](const EncodingException& e, char32_t cp) { return e.codePoint < cp; });
    return x != end && x->codePoint == codePoint ? x : nullptr;
}

const FourByteRange* findFourByteRange(char32_t codePoint) {
    const std::uint16_t* end = fourByteByCodePoint + fourByteCount;
    const std::uint16_t* k = std::upper_bound(fourByteByCodePoint, end, codePoint, [](char32_t cp, std::uint16_t at) {
        return cp < fourByte[at].firstCodePoint;
    });
    // The search stops at the first range starting beyond the code point, so the one before it is
    // the only candidate; at the very beginning there is none.
    if (k == fourByteByCodePoint) return nullptr;
    const FourByteRange* r = &fourByte[*(k - 1)];
    return codePoint - r->firstCodePoint < r->count ? r : nullptr;
}

}  // namespace

char32_t decodeTwoByte(unsigned char lead, unsigned char trail) {
    // The trail needs no upper check: FF gives column 191, the last of 192. Lead 82 with trail 41
    // reads slot 193.
    if (lead < LEAD_FIRST || lead >= LEAD_FIRST + LEAD_COUNT || trail < TRAIL_FIRST) return 0;
    return twoByte[(lead - LEAD_FIRST) * TRAIL_COUNT + (trail - TRAIL_FIRST)];
}

char32_t decodeFourByte(unsigned long index) {
    const FourByteRange* end = fourByte + fourByteCount;
    const FourByteRange* r = std::upper_bound(fourByte, end, index, [](unsigned long i, const FourByteRange& range) {
        return i < range.firstIndex;
    });
    if (r == fourByte) return 0;
    --r;
    // An index in a gap between ranges still finds the range before it, and only this count check
    // rejects it.
    return index - r->firstIndex < r->count ? static_cast<char32_t>(r->firstCodePoint + (index - r->firstIndex)) : 0;
}

std::size_t encode(char32_t codePoint, unsigned char bytes[4]) {
    if (codePoint < 0x80) {
        bytes[0] = static_cast<unsigned char>(codePoint);
        return 1;
    }
    // Must come before the table lookups, which would give a different code; an entry of length 0
    // ends here as having no code.
    if (const EncodingException* x = findException(codePoint)) {
        std::copy(x->bytes, x->bytes + x->length, bytes);
        return x->length;
    }
    static const TwoByteInverse inverse;
    const long slot = inverse.find(codePoint);
    if (slot >= 0) {
        const auto at = static_cast<unsigned long>(slot);
        bytes[0] = static_cast<unsigned char>(LEAD_FIRST + at / TRAIL_COUNT);
        bytes[1] = static_cast<unsigned char>(TRAIL_FIRST + at % TRAIL_COUNT);
        return 2;
    }
    if (const FourByteRange* r = findFourByteRange(codePoint)) {
        fourByteCode(r->firstIndex + (codePoint - r->firstCodePoint), bytes);
        return 4;
    }
    return 0;
}

}  // namespace charset::gb18030
