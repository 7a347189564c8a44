// Faults on a simulated line: the option text, what each fault does to the
// bytes, and that a seed fixes the run.
#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "PortCalls.h"
#include "ScriptedDevice.h"
#include "sim/LineFaults.h"

namespace host_test {
namespace {

using comm_host::FaultRates;
using comm_host::FaultStream;
using Bytes = std::vector<unsigned char>;

// Follows faults from option text to the wire: text is parsed into FaultRates, a FaultStream built
// from rates and a seed is fed bytes and reply sizes directly, and the same rates are then set in
// DeviceOptions and watched through a port. Rates of 0 or 1 make an outcome certain, so those
// checks do not hang on the seed; only the seed test uses rates in between. A stream carries state
// from call to call, so a run is repeated by building a new stream with the same seed.
TEST(FaultRates, ParsesNamedProbabilitiesAndRefusesTheRest) {
    FaultRates rates;
    std::string error;
    ASSERT_TRUE(comm_host::parseFaultRates("drop=0.01,corrupt=0.5,extra=1,silence=0,split=0.25", rates, error)) << error;
    // Exact equality, with no tolerance: the parsed text must give the very value of the literal.
    EXPECT_EQ(rates.drop, 0.01);
    EXPECT_EQ(rates.corrupt, 0.5);
    EXPECT_EQ(rates.extra, 1.0);
    EXPECT_EQ(rates.silence, 0.0);
    EXPECT_EQ(rates.split, 0.25);

    // One row for each way to fail: unknown name, no '=', empty value, above 1, below 0, trailing
    // text. NaN has its own row because it compares false with everything, so a test like p < 0 ||
    // p > 1 lets it through.
    const struct {
        const char* text;
        const char* named;
    } bad[] = {
        {"noise=0.1", "unknown fault 'noise'"},
        {"drop", "drop needs a probability"},
        {"drop=", "drop needs a probability"},
        {"drop=1.5", "drop needs a probability"},
        {"drop=-0.1", "drop needs a probability"},
        {"drop=0.1x", "drop needs a probability"},
        {"corrupt=nan", "corrupt needs a probability"},
    };
    for (const auto& c : bad) {
        FaultRates kept;
        // No refused text holds 0.5, so a drop value stored before the refusal shows up below.
        kept.drop = 0.5;
        EXPECT_FALSE(comm_host::parseFaultRates(c.text, kept, error)) << c.text;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(kept.drop, 0.5) << "a refused text changes nothing";
    }
}

// Up to 256 bytes all values differ, so a lost or moved byte is noticed; beyond that they wrap to
// 0.
Bytes counting(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

TEST(FaultStream, EachByteFaultDoesWhatItSays) {
    const Bytes in = counting(200);
    {
        FaultStream none(FaultRates{}, 1);
        EXPECT_EQ(none.passBytes(in.data(), in.size()), in);
    }
    {
        FaultRates r;
        r.drop = 1;
        FaultStream all(r, 1);
        EXPECT_TRUE(all.passBytes(in.data(), in.size()).empty());
    }
    {
        FaultRates r;
        r.corrupt = 1;
        FaultStream all(r, 1);
        const Bytes out = all.passBytes(in.data(), in.size());
        ASSERT_EQ(out.size(), in.size());
        // XOR leaves a 1 for each changed bit: 0x05 turned into 0x07 gives 0x02, one bit. A count
        // of 0 would mean an untouched byte.
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(std::bitset<8>(in[i] ^ out[i]).count(), 1u) << i;
    }
    {
        FaultRates r;
        r.extra = 1;
        FaultStream all(r, 1);
        const Bytes out = all.passBytes(in.data(), in.size());
        ASSERT_EQ(out.size(), 2 * in.size());
        // in[3] must stand at out[6]; the noise at out[7] is not compared.
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[2 * i], in[i]) << "each byte stays, the noise follows it";
    }
}

TEST(FaultStream, ReplyFaultsSilenceOrCutInsideTheReply) {
    FaultRates silence;
    silence.silence = 1;
    EXPECT_TRUE(FaultStream(silence, 3).passReply(10).silenced);

    FaultRates split;
    split.split = 1;
    FaultStream s(split, 3);
    for (int i = 0; i < 50; ++i) {
        const FaultStream::Reply r = s.passReply(5);
        EXPECT_FALSE(r.silenced);
        // For five bytes, cuts at 1 to 4 leave something on both sides; 0 or 5 would cut nothing.
        // Fifty draws give a wrong bound the chance to appear.
        EXPECT_GE(r.splitAt, 1u);
        EXPECT_LE(r.splitAt, 4u);
    }
    EXPECT_EQ(s.passReply(1).splitAt, 0u) << "one byte cannot be cut";
}

// The faults of a direction follow its bytes and the seed only: the same
// bytes cut into other pieces meet the same faults.
TEST(FaultStream, TheSameSeedGivesTheSameBytesHoweverTheyAreCut) {
    FaultRates r;
    r.drop = 0.1;
    r.corrupt = 0.1;
    r.extra = 0.1;
    const Bytes in = counting(256);
    FaultStream whole(r, 42);
    const Bytes once = whole.passBytes(in.data(), in.size());
    FaultStream pieces(r, 42);
    Bytes cut;
    // 256 is 36 pieces of 7 and a last one of 4 at offset 252, which std::min keeps inside the
    // buffer.
    for (size_t at = 0; at < in.size(); at += 7) {
        const Bytes part = pieces.passBytes(in.data() + at, std::min<size_t>(7, in.size() - at));
        cut.insert(cut.end(), part.begin(), part.end());
    }
    EXPECT_EQ(cut, once);
    // Without this, two runs that met no fault at all would also compare equal.
    EXPECT_NE(once, in) << "at these rates 256 bytes meet some fault";
    FaultStream other(r, 43);
    EXPECT_NE(other.passBytes(in.data(), in.size()), once) << "another seed, another run";
}

// Through the line: a split reply reaches the port as two ReadData blocks,
// a silenced one not at all.
TEST(FaultStream, OnTheLineASplitReplyComesInTwoReadsAndASilencedOneNever) {
    const struct {
        const char* what;
        FaultRates rates;
        size_t blocks;
    } cases[] = {
        {"split", [] { FaultRates r; r.split = 1; return r; }(), 2},
        {"silence", [] { FaultRates r; r.silence = 1; return r; }(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        comm_host::DeviceOptions options{comm_host::PortSettings{}};
        options.faults = c.rates;
        // With a rate of 1 the seed cannot decide whether the fault comes, only details such as
        // the place of the cut.
        options.seed = 5;
        DeviceOnPort d;
        // It answers a byte of the host's, so that the port is open (and has
        // flushed what came before) when the reply leaves.
        startOnPort(d, options, "", [](comm_host::DeviceLine& l) {
            std::vector<unsigned char> got;
            if (l.receive(got, -1)) l.send("0123456789");
            l.pause(-1);
        });
        ASSERT_EQ(write(*d.port, "?"), 1);
        std::string all;
        size_t blocks = 0;
        // Each pass that brings bytes counts as one block, and the first empty read ends the loop.
        // The second piece must therefore arrive within the 300 ms wait.
        for (Received got; !(got = readData(*d.port, 512, 300)).bytes.empty(); ++blocks) all += got.bytes;
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_EQ(all, c.blocks > 0 ? "0123456789" : "");
    }
}

}  // namespace
}  // namespace host_test
