/*
 * Pins down how the block-reading routines loop over port calls and when they stop. A scripted
 * port answers each call and records its arguments, so a test can check the bytes gathered, the
 * number of calls and the capacity, wait and stop value passed. Three routines may read several
 * blocks, ending on their own condition, on a size bound or on a time bound; the other two make at
 * most one call with a buffer of the wanted length. The later tests use a port that never runs dry
 * and a fake clock to reach the two bounds separately.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "serial/ReadRoutines.h"
#include "serial/ReceiveBounds.h"
#include "tests/support/Bytes.h"
#include "tests/support/Device.h"
#include "tests/support/FakeClock.h"

namespace {

using testing_support::arrayOf;
using testing_support::bytesOf;
using testing_support::Device;
using testing_support::FakeClock;
using testing_support::ReadReply;

// Has to match the capacity the looping routines offer the port in one call, which the tests
// check. A reply of exactly this size is what makes the stop-based routines consider another pass.
constexpr int BLOCK = 512;

// A full block of `fill` whose last byte is `last`.
std::string block(char last, char fill = 'x') { return std::string(BLOCK - 1, fill) + last; }

using Routine = std::function<int(QOLT_DATA&, CByteArray&)>;

struct Case {
    const char* name;
    std::vector<ReadReply> replies;
    // One number serves for both because the routine must return exactly the size it leaves in the
    // accumulator.
    int result;            // also the accumulator's size
    // Left empty where a port claims more bytes than it placed, since the content of the rest is
    // not defined by the case.
    std::string received;  // empty: only the size is checked
    int calls;
};

void runCases(const Routine& routine, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Device dev;
        for (const ReadReply& r : c.replies) dev.port.queue(r);
        // The old content must be gone afterwards even when nothing arrives, otherwise the size
        // would be 3 instead of 0.
        CByteArray received = arrayOf("old");
        EXPECT_EQ(routine(dev.data(), received), c.result) << c.name;
        EXPECT_EQ(received.GetSize(), c.result) << c.name;
        if (!c.received.empty()) {
            EXPECT_EQ(bytesOf(received), c.received) << c.name;
        }
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.calls) << c.name;
    }
}

// The empty fields leave the port's usual behaviour in place: the result follows from the bytes,
// and the count and stop count are not overridden.
ReadReply reply(const std::string& bytes) { return ReadReply{bytes, {}, {}, {}}; }
// Lets the returned number disagree with the bytes placed, as in a failing call (-1) or one that
// claims too much (9999).
ReadReply claiming(const std::string& bytes, int result) { return ReadReply{bytes, result, {}, {}}; }
// The count is written back through the port call; the sleep routine reads on only while it stays
// above 0.
ReadReply leavingCount(const std::string& bytes, int count) { return ReadReply{bytes, {}, count, {}}; }
// The stop count is also written back by the port, and the routine uses the returned value when it
// compares the end of the data.
ReadReply leavingStopCount(const std::string& bytes, int stopCount) { return ReadReply{bytes, {}, {}, stopCount}; }

// Block size plays no part here: two bytes with the count above 0 lead to another call, and the
// loop ends when a call brings nothing. A claim of 9999 is cut to 512, the capacity offered, so
// the accumulator never takes in bytes from beyond the buffer.
TEST(ReadUseSleep, ReadsForAsLongAsThePortSaysMoreFollows) {
    runCases(
        [](QOLT_DATA& d, CByteArray& r) { return CDevServer::mfReadCommUseSleep(d, r, 300); },
        {
            {"count left at 0 ends after one call", {leavingCount("AB", 0), reply("CD")}, 2, "AB", 1},
            {"count kept above 0 reads on until nothing comes", {reply("AB"), leavingCount("CD", 1)}, 4, "ABCD", 3},
            {"a negative result ends at once", {claiming("AB", -1)}, 0, "", 1},
            {"nothing at all", {}, 0, "", 1},
            {"a port that claims more than 512 gives 512", {claiming("AB", 9999), reply("")}, BLOCK, "", 2},
        });
    Device dev;
    dev.port.queue(leavingCount("A", 0));
    CByteArray received;
    CDevServer::mfReadCommUseSleep(dev.data(), received, 300);
    EXPECT_EQ(dev.port.calls[0].op, "ReadData");
    EXPECT_EQ(dev.port.calls[0].capacity, BLOCK);
    EXPECT_EQ(dev.port.calls[0].wait, 300u);
}

// A short reply ends the read whether or not it holds the stop character, so the caller has to
// check the last byte itself. A full block ending in it also ends the read; a full block without
// it costs one more call, even if that call brings nothing.
TEST(ReadUseStopChar, AnotherPassOnlyAfterAFullBlockWithoutTheStopCharacter) {
    runCases([](QOLT_DATA& d, CByteArray& r) { return CDevServer::mfReadCommUseStopChar(d, r, 200, '\r'); },
             {
                 {"short reply", {reply("AB\r"), reply("more")}, 3, "AB\r", 1},
                 {"short reply without stop is still one call", {reply("AB"), reply("more")}, 2, "AB", 1},
                 {"full block ending with the stop", {reply(block('\r')), reply("more")}, BLOCK, block('\r'), 1},
                 {"full block without it, then nothing", {reply(block('y'))}, BLOCK, block('y'), 2},
                 {"full block, then the rest", {reply(block('y')), reply("z\r")}, BLOCK + 2, block('y') + "z\r", 2},
                 {"a port that claims 600 placed one full block", {claiming(block('y'), 600)}, BLOCK, "", 2},
                 {"a zero result", {claiming("AB", 0)}, 0, "", 1},
             });
    Device dev;
    CByteArray received;
    CDevServer::mfReadCommUseStopChar(dev.data(), received, 200, '\n');
    ASSERT_EQ(dev.port.calls.size(), 1u);
    EXPECT_EQ(dev.port.calls[0].op, "ReadDataByStopChar");
    EXPECT_EQ(dev.port.calls[0].stop, "\n");
    EXPECT_EQ(dev.port.calls[0].capacity, BLOCK);
    EXPECT_EQ(dev.port.calls[0].wait, 200u);
}

// Here the length is both the argument and the expected buffer capacity, and calls is 0 where the
// length is refused before the port is reached.
struct OneCallCase {
    int length;
    ReadReply reply;
    int result;
    int calls;
};

// The two routines that make a single port call with a buffer of the wanted length.
void runOneCallCases(int (*routine)(QOLT_DATA&, CByteArray&, int), const char* op, const char* stop,
                     const std::vector<OneCallCase>& cases) {
    for (const OneCallCase& c : cases) {
        Device dev;
        dev.port.queue(c.reply);
        CByteArray received = arrayOf("old");
        EXPECT_EQ(routine(dev.data(), received, c.length), c.result) << op << c.length;
        EXPECT_EQ(received.GetSize(), c.result) << op << c.length;
        // Must stop the test on a mismatch, since calls[0] is read next and would not exist.
        ASSERT_EQ(static_cast<int>(dev.port.calls.size()), c.calls) << op << c.length;
        if (c.calls == 1) {
            EXPECT_EQ(dev.port.calls[0].op, op);
            EXPECT_EQ(dev.port.calls[0].capacity, c.length);
            EXPECT_EQ(dev.port.calls[0].stop, stop);
            EXPECT_EQ(dev.port.calls[0].wait, 400u);
        }
    }
}

// A short answer is returned as it is, with no second call to complete it. Length 0 is accepted
// here, unlike in the routine with a stop character below.
TEST(ReadUseLength, OneCallForTheWantedLength) {
    runOneCallCases(
        [](QOLT_DATA& d, CByteArray& r, int length) { return CDevServer::mfReadCommUseLength(d, r, 400, length); },
        "ReadDataByLength", "",
        {
            {5, reply("ABCDE"), 5, 1},
            {5, reply("ABC"), 3, 1},
            {5, claiming("ABCDE", -1), 0, 1},
            {5, claiming("ABCDE", 10), 5, 1},  // never beyond the buffer
            {0, reply("AB"), 0, 1},            // a zero length still asks the port
            {-1, reply("AB"), 0, 0},
            {MAX_RECEIVE_BYTES + 1, reply("AB"), 0, 0},
        });
}

// The buffer size is what enforces the length, so no loop is needed: a claim of 20 bytes for a
// length of 8 yields 8. Zero is refused along with negative and too large lengths.
TEST(ReadUseStopCharOrLength, OneCallEndingAtTheStopOrTheLength) {
    runOneCallCases([](QOLT_DATA& d, CByteArray& r,
                       int length) { return CDevServer::mfReadCommUseStopCharOrLength(d, r, '\r', 400, length); },
                    "ReadDataByStopChar", "\r",
                    {
                        {8, reply("AB\r"), 3, 1},
                        {8, reply("ABCDEFGH"), 8, 1},
                        {8, claiming("AB", 0), 0, 1},
                        {8, claiming("AB", -3), 0, 1},
                        {8, claiming("ABCDEFGH", 20), 8, 1},
                        {0, reply("AB"), 0, 0},
                        {-2, reply("AB"), 0, 0},
                        {MAX_RECEIVE_BYTES + 1, reply("AB"), 0, 0},
                    });
}

// The end of the data is compared with as many stop bytes as the port reports back, limited to the
// true number. With "END", a returned count of 2 compares only "EN", 100000 is cut to 3, and a
// count below 1 ends the read without comparing.
TEST(ReadUseStopStr, AnotherPassOnlyAfterAFullBlockThatDoesNotEndWithTheStopBytes) {
    const std::string endBlock = std::string(BLOCK - 3, 'x') + "END";
    // Ends with only the first two stop bytes, so it matches when the count comes back as 2 and
    // would not match as 3.
    const std::string enBlock = std::string(BLOCK - 2, 'x') + "EN";
    runCases(
        [](QOLT_DATA& d, CByteArray& r) {
            CByteArray stop = arrayOf("END");
            return CDevServer::mfReadCommUseStopStr(d, r, 900, stop);
        },
        {
            {"short reply", {reply("abEND"), reply("more")}, 5, "abEND", 1},
            {"full block ending with the stop bytes", {reply(endBlock), reply("more")}, BLOCK, endBlock, 1},
            {"full block without them, then the rest", {reply(block('y')), reply("END")}, BLOCK + 3, "", 2},
            {"a stop count left below 1 ends", {leavingStopCount(block('y'), 0), reply("more")}, BLOCK, "", 1},
            {"a smaller stop count left compares fewer bytes",
             {leavingStopCount(enBlock, 2), reply("more")},
             BLOCK,
             enBlock,
             1},
            {"a huge stop count left compares only the stop bytes",
             {leavingStopCount(endBlock, 100000), reply("m")},
             BLOCK,
             endBlock,
             1},
            {"nothing", {claiming("x", -1)}, 0, "", 1},
        });

    // A stop string longer than the data received so far is not found yet:
    // the read goes on, and ends once the data is long enough to end with it.
    Device dev;
    // The third block must stay unread: after one block 512 bytes are fewer than the 600 stop
    // bytes, after two the last 600 of 1024 match.
    for (int i = 0; i < 3; ++i) dev.port.queue(reply(block('y', 'y')));
    CByteArray longStop = arrayOf(std::string(600, 'y'));
    CByteArray received;
    EXPECT_EQ(CDevServer::mfReadCommUseStopStr(dev.data(), received, 900, longStop), 2 * BLOCK);
    EXPECT_EQ(dev.port.calls.size(), 2u);

    // Every call is told the true number of stop bytes, whatever an earlier
    // call left behind.
    Device again;
    // With the count lowered to 1, the last byte 'y' is compared with 'E' and differs, so a second
    // call follows. That call must be given 3 again, not the 1 left behind.
    again.port.queue(leavingStopCount(block('y'), 1));
    CByteArray stop = arrayOf("END");
    EXPECT_EQ(CDevServer::mfReadCommUseStopStr(again.data(), received, 900, stop), BLOCK);
    ASSERT_EQ(again.port.calls.size(), 2u);
    for (const auto& call : again.port.calls) {
        EXPECT_EQ(call.op, "ReadDataByStopString");
        EXPECT_EQ(call.capacity, BLOCK);
        EXPECT_EQ(call.stop, "END");
        EXPECT_EQ(call.stopCount, 3);
        EXPECT_EQ(call.wait, 900u);
    }
}

// The result -1 marks a missing port, apart from 0 for nothing received. The sleep routine returns
// it before it empties the accumulator, so "kept" survives.
TEST(ReadRoutines, EveryRoutineNeedsAPort) {
    Device dev({1, 1, 500, 13, 8, 2}, false);
    CByteArray stop = arrayOf("E");
    CByteArray received = arrayOf("kept");
    EXPECT_EQ(CDevServer::mfReadCommUseSleep(dev.data(), received, 1), -1);
    EXPECT_EQ(bytesOf(received), "kept");
    EXPECT_EQ(CDevServer::mfReadCommUseStopChar(dev.data(), received, 1, 'E'), -1);
    EXPECT_EQ(CDevServer::mfReadCommUseLength(dev.data(), received, 1, 4), -1);
    EXPECT_EQ(CDevServer::mfReadCommUseStopCharOrLength(dev.data(), received, 'E', 1, 4), -1);
    EXPECT_EQ(CDevServer::mfReadCommUseStopStr(dev.data(), received, 1, stop), -1);
}

// A peer that never pauses: every read gets a full block that never meets
// the end condition.
struct NeverPausing : ::testing::Test {
    int run(int (*routine)(QOLT_DATA&, CByteArray&), const std::string& endless) {
        // The same reply answers every call, so only the size or time bound can end the loop.
        dev.port.endless = ReadReply{endless, {}, {}, {}};
        return routine(dev.data(), received);
    }
    static int sleep(QOLT_DATA& d, CByteArray& r) { return CDevServer::mfReadCommUseSleep(d, r, 1000); }
    static int stopChar(QOLT_DATA& d, CByteArray& r) { return CDevServer::mfReadCommUseStopChar(d, r, 1000, '\r'); }
    static int stopStr(QOLT_DATA& d, CByteArray& r) {
        CByteArray stop = arrayOf("END");
        return CDevServer::mfReadCommUseStopStr(d, r, 1000, stop);
    }
    // A new fixture object is made for each test, but the routines looped over within one test
    // share this device and its record of calls.
    Device dev;
    CByteArray received;
};

// With the clock standing still the time bound cannot be reached, which leaves the size bound as
// the only way out. The division comes out even because each call brings a full block, so the
// bound has to be a multiple of 512.
TEST_F(NeverPausing, TheSizeBoundEndsEveryBlockRead) {
    const FakeClock frozen;
    for (auto routine : {sleep, stopChar, stopStr}) {
        // Drops the calls of the previous routine, which would otherwise be counted again.
        dev.port.calls.clear();
        EXPECT_EQ(run(routine, block('y')), MAX_RECEIVE_BYTES);
        EXPECT_EQ(received.GetSize(), MAX_RECEIVE_BYTES);
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), MAX_RECEIVE_BYTES / BLOCK);
    }
}

// Replies of 300 bytes do not line up with the bound. Each call takes 300 from the room left, so
// the last one may offer only the remainder; offering 512 there would let the accumulator grow
// past the bound.
TEST_F(NeverPausing, TheLastCallAsksOnlyForTheRoomLeft) {
    const FakeClock frozen;
    EXPECT_EQ(run(sleep, std::string(300, 'a')), MAX_RECEIVE_BYTES);
    EXPECT_EQ(dev.port.calls.front().capacity, BLOCK);
    EXPECT_EQ(dev.port.calls.back().capacity, MAX_RECEIVE_BYTES % 300);
}

// For a wait of 500 ms twenty waits are exactly ten seconds, so 100 and 500 both give 11 calls. At
// 1000 ms the bound is 20 s and gives 21 calls, at 2000 ms it is 40 s and gives 41.
TEST_F(NeverPausing, TheTimeBoundIsTheLargerOfTenSecondsAndTwentyWaits) {
    // Each clock reading is one second later: the receive makes one call per
    // second of its bound, and one more that finds the bound passed.
    const FakeClock oneSecondPerReading(std::chrono::seconds{1});
    struct TimeCase {
        unsigned int wait;
        int calls;
    };
    for (TimeCase c : {TimeCase{100, 11}, TimeCase{500, 11}, TimeCase{1000, 21}, TimeCase{2000, 41}}) {
        // The plus sign turns the lambda into a plain function pointer; the braced list needs both
        // elements to have the same type.
        for (int (*routine)(QOLT_DATA&, CByteArray&, unsigned int) :
             {&CDevServer::mfReadCommUseSleep, +[](QOLT_DATA&d, CByteArray&r, unsigned int w) {
                  return CDevServer::mfReadCommUseStopChar(d, r, w, '\r');
              }}) {
            Device fresh;
            fresh.port.endless = ReadReply{block('y'), {}, {}, {}};
            CByteArray got;
            EXPECT_EQ(routine(fresh.data(), got, c.wait), c.calls * BLOCK) << c.wait;
            EXPECT_EQ(static_cast<int>(fresh.port.calls.size()), c.calls) << c.wait;
        }
    }
}

}  // namespace
