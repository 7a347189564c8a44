// Table-driven CRC engine for the parametrised (Rocksoft) model, computing in
// a 64-bit register. Widths 8 to 32 are meaningful; the driver uses 8, 16, 32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

struct AlgoParams {
    int width;      // only the low 8 bits count, as an unsigned bit count
    uint32_t poly;  // normal form, without the x^width term
    uint32_t init;  // normal (unreflected) form
    bool refIn;
    bool refOut;
    uint32_t xorOut;
};

// Tables for eight bytes a step: byteThenZeros[k][b] is the register after
// the byte b and k zero bytes, starting from a zero register.
struct CrcSlices {
    uint32_t byteThenZeros[8][256];
};

class CrcCalculator {
public:
    // Copies the parameters and fills the 256-entry table. The engine is
    // plain data (no heap), cheap enough to build per command on the stack.
    explicit CrcCalculator(const AlgoParams& algo) noexcept;

    // True when engines for `a` and `b` build the same tables.
    static bool sharesTables(const AlgoParams& a, const AlgoParams& b) noexcept {
        return (a.width & 0xFF) == (b.width & 0xFF) && a.poly == b.poly && a.refIn == b.refIn && a.refOut == b.refOut;
    }

    // CRC of the `length` bytes from data + offset, bytes taken unsigned.
    // The result has no bits above widthBits. The update form follows refOut.
    uint64_t Calc(const char* data, int offset, int length) const noexcept;

    // Calc in pieces, for data that arrives in parts: Calc(d, 0, n) equals
    // finish(update(start(), d, n)), and updates may follow each other.
    uint64_t start() const noexcept;
    uint64_t update(uint64_t reg, const unsigned char* bytes, int length) const noexcept;
    uint64_t finish(uint64_t reg) const noexcept { return (reg ^ params.xorOut) & mask; }

    // start() and finish() of an engine for `algo`, which shares this
    // engine's tables (sharesTables): a step depends on nothing else, so
    // startFor(algo), update and finishFor(algo, reg) give the results of
    // CrcCalculator(algo), and nothing is built or copied.
    uint64_t startFor(const AlgoParams& algo) const noexcept;
    uint64_t finishFor(const AlgoParams& algo, uint64_t reg) const noexcept { return (reg ^ algo.xorOut) & mask; }

    // Fills `slices` from the table and lets Calc take eight bytes a step,
    // with the same results. Worth it only for an engine that is used again
    // and again (the catalogue's); `slices` must live as long as the engine.
    // Widths other than 8, 16, 24 and 32 keep to one byte a step.
    void attachSlices(CrcSlices& slices) noexcept;

private:
    friend struct CrcCalculatorTesting;  // checks/CrcCalculatorTesting.h

    AlgoParams params;
    uint8_t widthBits;
    uint64_t mask;
    uint64_t table[256];
    const CrcSlices* slices = nullptr;
};

// An engine with its own tables for eight bytes a step, for the fixed
// algorithms that are built once and kept (the catalogue's, the presets').
struct SlicedCrc {
    explicit SlicedCrc(const AlgoParams& params) noexcept : engine(params) { engine.attachSlices(slices); }
    SlicedCrc(const SlicedCrc&) = delete;
    SlicedCrc& operator=(const SlicedCrc&) = delete;

    CrcSlices slices;
    CrcCalculator engine;
};

// An engine for one pass over data whose length is known before the data
// arrives, for parameters that no kept engine shares (the free-parameter
// commands'): it builds only the tables that this length pays for, none for
// no data, one (one byte a step) for short data, two or four (that many
// bytes a step) from about 80 bytes, eight from a kilobyte. Up to
// four tables have entries as narrow as the width, so that the fill by XOR
// moves 16, 8 or 4 entries a vector operation; eight have 32-bit entries
// (narrow ones ran 3 to 5 % slower over a megabyte, where the fill no longer
// counts). Results are those of CrcCalculator(algo).
// Widths 8, 16, 24 and 32 with refIn equal to refOut (fits); other
// parameters take CrcCalculator.
class LengthFittedCrc {
public:
    static bool fits(const AlgoParams& algo) noexcept;
    // The number of tables built for `length` bytes (0, 1, 2, 4 or 8).
    static int tablesFor(size_t length) noexcept;

    LengthFittedCrc(const AlgoParams& algo, size_t length) noexcept;
    LengthFittedCrc(const LengthFittedCrc&) = delete;
    LengthFittedCrc& operator=(const LengthFittedCrc&) = delete;

    uint64_t start() const noexcept;
    // Up to the length given at construction in all (more would find no table).
    uint64_t update(uint64_t reg, const unsigned char* bytes, int length) const noexcept;
    uint64_t finish(uint64_t reg) const noexcept { return (reg ^ xorOut_) & mask_; }
    // The tables built: tablesFor(length), or four where the heap refused
    // the room for eight.
    int tables() const noexcept { return tables_; }

private:
    // The entries as narrow as the width, for up to four tables.
    template <unsigned Width>
    using EntryOf = std::conditional_t<Width == 8, uint8_t, std::conditional_t<Width == 16, uint16_t, uint32_t>>;

    template <class Entry>
    Entry (*tablesOf() const noexcept)[256];
    template <unsigned Width, bool Reflected>
    void build() noexcept;
    template <class Entry, unsigned Width, bool Reflected>
    void buildIn() noexcept;
    template <class Entry, unsigned Width, bool Reflected, int Tables>
    static uint32_t run(const LengthFittedCrc& self, uint32_t c, const unsigned char* bytes, int length) noexcept;

    unsigned width_;
    bool reflected_;
    uint32_t poly_;
    uint32_t init_;
    uint32_t xorOut_;
    uint32_t mask_;
    int tables_;
    // Up to four tables (4 KiB) on the stack; eight go on the heap, since a
    // host thread's stack may be small. The room is aligned for the fill's
    // 16-byte vectors.
    union alignas(16) Room {
        uint8_t narrow[4][256];
        uint16_t half[4][256];
        uint32_t wide[4][256];
    } room_;
    std::unique_ptr<uint32_t[][256]> heap_;
    uint32_t (*run_)(const LengthFittedCrc&, uint32_t, const unsigned char*, int) = nullptr;
};
