// Test-side references for the CRC tests: the published catalogue as a
// tab-separated table (parsed at test time, typed apart from the driver's
// own table) and a bit-by-bit model of the parametrised CRC that shares no
// code and no table method with the driver.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace crc_model {

// poly, init and xorOut are written top bit first, whatever refIn and refOut say, and poly leaves
// out its highest term: CRC-8's 07 stands for x^8+x^2+x+1. width has to lie between 1 and 64,
// because crc() shifts by width - 1.
struct Params {
    int width;
    uint64_t poly;
    uint64_t init;
    bool refIn;
    bool refOut;
    uint64_t xorOut;
};

// index comes from the table text and is not derived from the row's position, so reordering the
// rows leaves each number with its name.
struct CatalogueRow {
    int index;
    std::string name;
    Params params;
    uint64_t check;  // CRC of the ASCII bytes "123456789"
};

// The header must directly follow the opening parenthesis, since catalogue() discards exactly one
// line. Names may not contain blanks, which would shift the later fields; numbers after the width
// are hexadecimal without a prefix.
inline const char* const CATALOGUE_TSV = R"(index	name	width	poly	init	refin	refout	xorout	check
0	CRC-8	8	07	00	false	false	00	F4
1	CRC-8/CDMA2000	8	9B	FF	false	false	00	DA
2	CRC-8/DARC	8	39	00	true	true	00	15
3	CRC-8/DVB-S2	8	D5	00	false	false	00	BC
4	CRC-8/EBU	8	1D	FF	true	true	00	97
5	CRC-8/I-CODE	8	1D	FD	false	false	00	7E
6	CRC-8/ITU	8	07	00	false	false	55	A1
7	CRC-8/MAXIM	8	31	00	true	true	00	A1
8	CRC-8/ROHC	8	07	FF	true	true	00	D0
9	CRC-8/WCDMA	8	9B	00	true	true	00	25
10	CRC-16/CCITT-FALSE	16	1021	FFFF	false	false	0000	29B1
11	CRC-16/ARC	16	8005	0000	true	true	0000	BB3D
12	CRC-16/AUG-CCITT	16	1021	1D0F	false	false	0000	E5CC
13	CRC-16/BUYPASS	16	8005	0000	false	false	0000	FEE8
14	CRC-16/CDMA2000	16	C867	FFFF	false	false	0000	4C06
15	CRC-16/DDS-110	16	8005	800D	false	false	0000	9ECF
16	CRC-16/DECT-R	16	0589	0000	false	false	0001	007E
17	CRC-16/DECT-X	16	0589	0000	false	false	0000	007F
18	CRC-16/DNP	16	3D65	0000	true	true	FFFF	EA82
19	CRC-16/EN-13757	16	3D65	0000	false	false	FFFF	C2B7
20	CRC-16/GENIBUS	16	1021	FFFF	false	false	FFFF	D64E
21	CRC-16/MAXIM	16	8005	0000	true	true	FFFF	44C2
22	CRC-16/MCRF4XX	16	1021	FFFF	true	true	0000	6F91
23	CRC-16/RIELLO	16	1021	B2AA	true	true	0000	63D0
24	CRC-16/T10-DIF	16	8BB7	0000	false	false	0000	D0DB
25	CRC-16/TELEDISK	16	A097	0000	false	false	0000	0FB3
26	CRC-16/TMS37157	16	1021	89EC	true	true	0000	26B1
27	CRC-16/USB	16	8005	FFFF	true	true	FFFF	B4C8
28	CRC-A	16	1021	C6C6	true	true	0000	BF05
29	CRC-16/KERMIT	16	1021	0000	true	true	0000	2189
30	CRC-16/MODBUS	16	8005	FFFF	true	true	0000	4B37
31	CRC-16/X-25	16	1021	FFFF	true	true	FFFF	906E
32	CRC-16/XMODEM	16	1021	0000	false	false	0000	31C3
33	CRC-32	32	04C11DB7	FFFFFFFF	true	true	FFFFFFFF	CBF43926
34	CRC-32/BZIP2	32	04C11DB7	FFFFFFFF	false	false	FFFFFFFF	FC891918
35	CRC-32C	32	1EDC6F41	FFFFFFFF	true	true	FFFFFFFF	E3069283
36	CRC-32D	32	A833982B	FFFFFFFF	true	true	FFFFFFFF	87315576
37	CRC-32/JAMCRC	32	04C11DB7	FFFFFFFF	true	true	00000000	340BC6D9
38	CRC-32/MPEG-2	32	04C11DB7	FFFFFFFF	false	false	00000000	0376E6E7
39	CRC-32/POSIX	32	04C11DB7	00000000	false	false	FFFFFFFF	765E7680
40	CRC-32Q	32	814141AB	00000000	false	false	00000000	3010BF7F
41	CRC-32/XFER	32	000000AF	00000000	false	false	00000000	BD0BE338
)";

// A row with too few fields does not pass unnoticed: extraction stops, a hexadecimal string stays
// empty, and std::stoull throws std::invalid_argument.
inline std::vector<CatalogueRow> catalogue() {
    std::vector<CatalogueRow> rows;
    std::istringstream lines(CATALOGUE_TSV);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        CatalogueRow row{};
        std::string poly, init, refIn, refOut, xorOut, check;
        // Extraction splits at tabs and blanks alike; only index and width are read as decimal
        // here.
        fields >> row.index >> row.name >> row.params.width >> poly >> init >> refIn >> refOut >> xorOut >> check;
        // Base 16 is given explicitly because the text has no 0x: "1021" must become 0x1021, not
        // one thousand and twenty-one.
        row.params.poly = std::stoull(poly, nullptr, 16);
        row.params.init = std::stoull(init, nullptr, 16);
        // Any spelling other than lower-case "true" counts as false.
        row.params.refIn = refIn == "true";
        row.params.refOut = refOut == "true";
        row.params.xorOut = std::stoull(xorOut, nullptr, 16);
        row.check = std::stoull(check, nullptr, 16);
        rows.push_back(row);
    }
    return rows;
}

// Bit k moves to width - 1 - k and bits at or above width are dropped. With width 8, 0x31
// (00110001) becomes 0x8C (10001100).
inline uint64_t reflect(uint64_t v, int width) {
    uint64_t r = 0;
    for (int k = 0; k < width; ++k) r |= ((v >> k) & 1u) << (width - 1 - k);
    return r;
}

// One message bit at a time into the register, the top bit deciding the
// division step; no table, no byte-wise shortcut.
inline uint64_t crc(const Params& p, const std::vector<uint8_t>& bytes) {
    const uint64_t top = uint64_t{1} << (p.width - 1);
    // Width 8 gives top 0x80 and mask 0xFF. At width 64 the shift wraps to zero and subtracting
    // one yields all ones, so no special case is needed.
    const uint64_t mask = (top << 1) - 1;
    uint64_t reg = p.init & mask;
    for (uint8_t byte : bytes) {
        const uint64_t b = p.refIn ? reflect(byte, 8) : byte;
        for (int bit = 7; bit >= 0; --bit) {
            // The top bit is compared before the shift discards it. For CRC-8 with a zero register
            // and byte 0x01, seven steps change nothing; the last has feedback and leaves 07.
            const bool feedback = ((reg & top) != 0) != (((b >> bit) & 1u) != 0);
            reg = (reg << 1) & mask;
            if (feedback) reg ^= p.poly & mask;
        }
    }
    // Reflection comes before the final XOR, so xorOut applies to the value in its output
    // orientation.
    if (p.refOut) reg = reflect(reg, p.width);
    return (reg ^ p.xorOut) & mask;
}

// crc() of every prefix of `bytes`, the empty one first, in one pass of the
// same bit-by-bit division.
inline std::vector<uint64_t> crcOfEveryPrefix(const Params& p, const uint8_t* bytes, size_t length) {
    const uint64_t top = uint64_t{1} << (p.width - 1);
    const uint64_t mask = (top << 1) - 1;
    uint64_t reg = p.init & mask;
    std::vector<uint64_t> out;
    out.reserve(length + 1);
    // Captures the register by reference and returns the finished value without altering it, so
    // the division can carry on after each prefix.
    auto finished = [&] { return ((p.refOut ? reflect(reg, p.width) : reg) ^ p.xorOut) & mask; };
    // out[k] covers the first k bytes. With length 0 this is the sole entry and bytes is not read.
    out.push_back(finished());
    for (size_t k = 0; k < length; ++k) {
        const uint64_t b = p.refIn ? reflect(bytes[k], 8) : bytes[k];
        for (int bit = 7; bit >= 0; --bit) {
            const bool feedback = ((reg & top) != 0) != (((b >> bit) & 1u) != 0);
            reg = (reg << 1) & mask;
            if (feedback) reg ^= p.poly & mask;
        }
        out.push_back(finished());
    }
    return out;
}

inline std::vector<uint8_t> ascii(const std::string& text) { return {text.begin(), text.end()}; }

inline std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two digits and the terminating zero.
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        out += pair;
    }
    return out;
}

// The commands' printing: at least two digits, no other leading zeros.
inline std::string printed(uint64_t value) {
    char text[20];
    // The precision pads to two digits only: 0 prints as "00" and 0x007E as "7E". Bits above the
    // low 32 are cut off.
    std::snprintf(text, sizeof text, "%.2X", static_cast<unsigned>(value & 0xFFFFFFFFu));
    return text;
}

inline std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t length) {
    // The distribution is over int because the standard does not allow uint8_t as its result type.
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> out(length);
    for (auto& b : out) b = static_cast<uint8_t>(byte(rng));
    return out;
}

}  // namespace crc_model
