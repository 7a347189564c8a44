// The port's four reads against a pty peer: where each read ends, what it
// leaves for the next one, and that no read writes past its buffer.
#include <climits>

#include "PortCalls.h"
#include "PtyPeer.h"

namespace host_test {
namespace {

using comm_host::effectiveWaitMs;
using comm_host::MAX_WAIT_MS;

using ReadData = PtyPeer;

TEST_F(ReadData, TakesAReplyWrittenInOneGoAndReportsNothingWaiting) {
    peerWrite("HELLO\r");
    const Received got = readData(*port, 512, 300);
    EXPECT_EQ(got.bytes, "HELLO\r");
    EXPECT_EQ(got.countAfter, 0);
}

// The second piece comes 150 ms after the first, well inside the 300 ms wait. A read that ran
// until its wait was up would return ABCDEF, so only a read that ends at the silence gives ABC
// alone.
TEST_F(ReadData, EndsAtASilenceAndLeavesTheRestForTheNextCall) {
    peerWrite("ABC");
    peerWriteLater("DEF", 150);
    const Received first = readData(*port, 512, 300);
    EXPECT_EQ(first.bytes, "ABC");
    EXPECT_EQ(first.countAfter, 0);
    EXPECT_EQ(readData(*port, 512, 300).bytes, "DEF");
}

TEST_F(ReadData, FullBufferSaysHowManyBytesAreStillWaiting) {
    peerWrite(std::string(600, 'x'));
    // All 600 bytes have to be there before the first read, or the count left over would depend on
    // timing. 512 fill the buffer and 600 - 512 = 88 stay for the second read.
    settle();
    const Received first = readData(*port, 512, 300);
    EXPECT_EQ(first.bytes.size(), 512u);
    EXPECT_EQ(first.countAfter, 88);
    const Received second = readData(*port, 512, 300);
    EXPECT_EQ(second.bytes.size(), 88u);
    EXPECT_EQ(second.countAfter, 0);
}

TEST_F(ReadData, NothingArrivingPlacesNothing) {
    const Received got = readData(*port, 512, 50);
    EXPECT_EQ(got.bytes, "");
    EXPECT_EQ(got.countAfter, 0);
}

// Guard bytes behind the capacity show any write past it.
TEST_F(ReadData, EveryReadStaysWithinItsCapacity) {
    // 32 bytes without a CR: no stop condition can end a read early, and each of the four reads
    // finds its full 8 bytes.
    peerWrite("0123456789ABCDEF0123456789ABCDEF");
    settle();
    struct Case {
        const char* read;
        // The reads differ in their parameters. Lambdas without captures convert to this one
        // pointer type and fix the stop bytes and the wait inside.
        int (*call)(comm_host::SerialPort&, unsigned char*, int*);
    };
    const Case cases[] = {
        {"ReadData", [](comm_host::SerialPort& p, unsigned char* b, int* n) { return p.ReadData(b, n, 100); }},
        {"ReadDataByLength",
         [](comm_host::SerialPort& p, unsigned char* b, int* n) { return p.ReadDataByLength(b, n, 100); }},
        {"ReadDataByStopChar",
         [](comm_host::SerialPort& p, unsigned char* b, int* n) { return p.ReadDataByStopChar(b, n, "\r", 100); }},
        {"ReadDataByStopString",
         [](comm_host::SerialPort& p, unsigned char* b, int* n) {
             unsigned char stop[] = {'\r', '\n'};
             int stops = 2;
             return p.ReadDataByStopString(b, n, stop, &stops, 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        unsigned char buffer[16];
        // 0xEE is not among the digits and letters sent, so a stray byte cannot pass for a guard
        // byte.
        std::fill(std::begin(buffer), std::end(buffer), 0xEE);
        int capacity = 8;
        EXPECT_EQ(c.call(*port, buffer, &capacity), 8);
        for (size_t i = 8; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i;
    }
}

// Converted to size_t, a negative capacity would be a huge one, and INT_MIN has no positive
// counterpart in int. All three values must count as no room.
TEST_F(ReadData, NoCapacityReadsNothingAndLosesNothing) {
    peerWrite("KEEP");
    settle();
    for (int capacity : {0, -1, INT_MIN}) {
        SCOPED_TRACE(capacity);
        unsigned char byte = 0;
        int count = capacity;
        EXPECT_EQ(port->ReadData(&byte, &count, 50), 0);
        // Set again before each call, because the call gets a pointer to it and may have changed
        // it.
        count = capacity;
        EXPECT_EQ(port->ReadDataByLength(&byte, &count, 50), 0);
        count = capacity;
        EXPECT_EQ(port->ReadDataByStopChar(&byte, &count, "\r", 50), 0);
    }
    // Nine calls have gone by; had one of them taken a byte and dropped it, KEEP would come back
    // short.
    EXPECT_EQ(readData(*port, 512, 100).bytes, "KEEP");
}

using StopRead = PtyPeer;

TEST_F(StopRead, StopCharacterEndsTheReadAndTheNextFrameStaysWhole) {
    peerWrite("AB\rCD\r");
    settle();
    EXPECT_EQ(readStopChar(*port, '\r', 512, 300), "AB\r");
    EXPECT_EQ(readStopChar(*port, '\r', 512, 300), "CD\r");
}

// The second call finds no CR. It ends when its 100 ms are up and still hands over the bytes it
// collected.
TEST_F(StopRead, StopCharacterReadEndsAtFullBufferOrAtTheWait) {
    peerWrite("ABCDEFGH");
    EXPECT_EQ(readStopChar(*port, '\r', 4, 300), "ABCD");
    EXPECT_EQ(readStopChar(*port, '\r', 512, 100), "EFGH");
}

// A pause inside the reply does not end this kind of read, as a silence ends ReadData.
TEST_F(StopRead, StopCharacterArrivingLaterWithinTheWaitIsAwaited) {
    peerWrite("23.");
    peerWriteLater("5\r", 60);
    EXPECT_EQ(readStopChar(*port, '\r', 512, 1000), "23.5\r");
}

TEST_F(StopRead, StopStringEndsTheReadAndLeavesTheStopCountAlone) {
    peerWrite("xxOKyy\r\nzz");
    settle();
    // Starts at something other than the expected 2, so the check below passes only if the helper
    // filled it in.
    int stopCount = 0;
    EXPECT_EQ(readStopString(*port, "\r\n", 512, 300, &stopCount), "xxOKyy\r\n");
    EXPECT_EQ(stopCount, 2);
    EXPECT_EQ(readStopString(*port, "\r\n", 512, 100), "zz");
}

// The buffer of 4 takes A, B, C and the CR, which cuts the stop string in two. The port has to
// remember the CR it handed out, or the second call would run on and return the LF together with
// D.
TEST_F(StopRead, StopStringSplitByAFullBufferIsRecognisedInTheNextCall) {
    peerWrite("ABC\r\nD");
    settle();
    EXPECT_EQ(readStopString(*port, "\r\n", 4, 300), "ABC\r");
    EXPECT_EQ(readStopString(*port, "\r\n", 512, 300), "\n");
    EXPECT_EQ(readStopString(*port, "\r\n", 512, 100), "D");
}

TEST_F(StopRead, StopBytesMayBeAnyByteValue) {
    // The lengths are given because the text holds a zero byte, where a plain literal would end.
    peerWrite(std::string("\x01\x00\x10\x03\x99", 5));
    settle();
    EXPECT_EQ(readStopString(*port, std::string("\x10\x03", 2), 512, 300), std::string("\x01\x00\x10\x03", 4));
    EXPECT_EQ(readStopChar(*port, '\0', 512, 100), "\x99");
}

using LengthRead = PtyPeer;

// Seven bytes come for a length of 5. The surplus 67 goes to the second call, which ends at its
// wait, three bytes short.
TEST_F(LengthRead, CollectsPiecesUntilTheLengthAndLeavesWhatFollows) {
    peerWrite("12");
    peerWriteLater("34567", 60);
    EXPECT_EQ(readLength(*port, 5, 1000), "12345");
    EXPECT_EQ(readLength(*port, 5, 100), "67");
}

TEST_F(LengthRead, WaitCoversTheWholeRead) {
    peerWrite("12");
    EXPECT_EQ(readLength(*port, 5, 100), "12");
}

using Waits = PtyPeer;

TEST_F(Waits, AreCappedAtTheMaximum) {
    const struct {
        unsigned int asked;
        unsigned int used;
    } cases[] = {{0, 0}, {500, 500}, {MAX_WAIT_MS, MAX_WAIT_MS}, {MAX_WAIT_MS + 1, MAX_WAIT_MS}, {UINT_MAX, MAX_WAIT_MS}};
    for (const auto& c : cases) EXPECT_EQ(effectiveWaitMs(c.asked), c.used) << c.asked;
}

// A negative wait from a script arrives as a huge unsigned one: it must still
// wait for data, neither give up at once nor hang once the data is there.
TEST_F(Waits, ANegativeScriptWaitStillWaitsForTheReply) {
    // -1 becomes UINT_MAX and is capped at MAX_WAIT_MS; the CR after about 100 ms must end the
    // read long before that.
    peerWriteLater("LATE\r", 100);
    EXPECT_EQ(readStopChar(*port, '\r', 512, static_cast<unsigned int>(-1)), "LATE\r");
}

TEST_F(Waits, ZeroTakesWhatIsAlreadyThere) {
    EXPECT_EQ(readData(*port, 512, 0).bytes, "");
    peerWrite("NOW");
    // With no wait to bridge the gap, a byte still on its way would be missed.
    settle();
    EXPECT_EQ(readData(*port, 512, 0).bytes, "NOW");
}

}  // namespace
}  // namespace host_test
