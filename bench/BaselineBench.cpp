// Reference implementations that the driver's figures are divided by: each
// runs on the same bytes as the driver code it stands beside, in the same
// process, so a ratio holds on a busy machine.
#include <zlib.h>

#include <cstdint>
#include <string>

#include "support/HexData.h"
#include "support/PerUnit.h"

using bench_support::byteSeries;
using bench_support::reportPerUnit;

namespace {

// zlib's crc32 is CRC-32 of the catalogue: the same result, best known speed.
void Baseline_Crc32Zlib(benchmark::State& state) {
    const std::string bytes = bench_support::sampleBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        benchmark::DoNotOptimize(crc);
    }
    reportPerUnit(state, static_cast<double>(bytes.size()), "per_byte");
}

// CRC-32 the way a datasheet describes it: eight shift-and-XOR steps a byte.
uint32_t crc32Bitwise(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

void Baseline_Crc32Bitwise(benchmark::State& state) {
    const std::string bytes = bench_support::sampleBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crc32Bitwise(bytes));
    reportPerUnit(state, static_cast<double>(bytes.size()), "per_byte");
}

// Hex decoding with one 256-entry digit table and no other cleverness.
struct DigitTable {
    unsigned char value[256] = {};
    DigitTable() {
        for (int d = 0; d < 10; ++d) value['0' + d] = static_cast<unsigned char>(d);
        for (int d = 0; d < 6; ++d) {
            value['A' + d] = static_cast<unsigned char>(10 + d);
            value['a' + d] = static_cast<unsigned char>(10 + d);
        }
    }
};

void hexDecodeTable(const std::string& hex, std::string& bytes) {
    static const DigitTable digits;
    bytes.resize(hex.size() / 2);
    const auto* in = reinterpret_cast<const unsigned char*>(hex.data());
    for (size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = static_cast<char>((digits.value[in[2 * k]] << 4) | digits.value[in[2 * k + 1]]);
    }
}

void Baseline_HexDecodeTable(benchmark::State& state) {
    const std::string hex = bench_support::sampleHex(static_cast<size_t>(state.range(0)));
    std::string bytes;
    for (auto _ : state) {
        hexDecodeTable(hex, bytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    reportPerUnit(state, static_cast<double>(hex.size() / 2), "per_byte");
}

}  // namespace

BENCHMARK(Baseline_Crc32Zlib)->Apply(byteSeries);
BENCHMARK(Baseline_Crc32Bitwise)->Apply(byteSeries);
BENCHMARK(Baseline_HexDecodeTable)->Apply(byteSeries);
