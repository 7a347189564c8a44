/*
 * Covers the layer that runs a read routine and then judges what it gathered. Unusable arguments
 * give -2 before the port is called, no data gives -4, and data that does not meet the end
 * condition gives -5. Only code 0 leaves bytes in the accumulator, so a caller never sees part of
 * a message. Each case binds its arguments into a function, which the shared runner calls on a
 * fresh device.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "serial/ReceiveBounds.h"
#include "serial/ReceiveChecks.h"
#include "tests/support/Bytes.h"
#include "tests/support/Device.h"

namespace {

using testing_support::arrayOf;
using testing_support::bytesOf;
using testing_support::Device;

using Check = std::function<int(QOLT_DATA&, CByteArray&)>;

// The check already carries its wait and limits, so one table can mix argument sets.
struct Case {
    const char* name;
    Check check;
    std::vector<std::string> replies;
    int code;
    std::string kept;  // the accumulator afterwards: empty after every failure
    int calls;
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Device dev;
        for (const std::string& r : c.replies) dev.port.queue(r);
        // Old content has to disappear on the -2 paths too, where no read routine runs to clear
        // it.
        CByteArray received = arrayOf("old");
        EXPECT_EQ(c.check(dev.data(), received), c.code) << c.name;
        EXPECT_EQ(bytesOf(received), c.kept) << c.name;
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.calls) << c.name;
        // Holds for every call of a read that spans blocks: the wait is per call and is not
        // reduced by time already spent.
        for (const auto& call : dev.port.calls) EXPECT_EQ(call.wait, 250u) << c.name;
    }
}

// Captures by value, because the returned function outlives this call. The wait of 250 is the one
// the runner looks for.
Check endChar(unsigned char stop) {
    return [=](QOLT_DATA& d, CByteArray& r) { return CDevBas::mfRecvDataEndcharCheck(d, r, 250, stop); };
}
Check length(int n) {
    return [=](QOLT_DATA& d, CByteArray& r) { return CDevBas::mfRecvDataLengthCheck(d, r, 250, n); };
}
Check lengthOrEndChar(int n, unsigned char stop) {
    return [=](QOLT_DATA& d, CByteArray& r) { return CDevBas::mfRecvDataLengthOrEndcharCheck(d, r, 250, n, stop); };
}
Check startAndEndChar(unsigned char start, unsigned char stop) {
    return [=](QOLT_DATA& d, CByteArray& r) { return CDevBas::mfRecvDataStarAndEndcharCheck(d, r, 250, start, stop); };
}

TEST(ReceiveChecks, EndCharacter) {
    // Exactly 512 bytes that do not end in the stop character, which forces a second call; the
    // check then looks at the end of the joined data.
    const std::string full = std::string(511, 'x') + 'y';
    runCases({
        {"stop 0 is unusable", endChar(0), {"AB\r"}, -2, "", 0},
        {"ends with the stop", endChar('\r'), {"AB\r"}, 0, "AB\r", 1},
        {"stopped by the wait", endChar('\r'), {"AB"}, -5, "", 1},
        {"nothing", endChar('\r'), {}, -4, "", 1},
        {"several blocks are received whole", endChar('\r'), {full, "z\r"}, 0, full + "z\r", 2},
    });
}

// Length 0 is not refused: the port is called, nothing can be placed, and the code is -4 and not
// 0, though zero bytes were wanted.
TEST(ReceiveChecks, Length) {
    runCases({
        {"negative", length(-1), {"ABC"}, -2, "", 0},
        {"above the bound", length(MAX_RECEIVE_BYTES + 1), {"ABC"}, -2, "", 0},
        {"short", length(5), {"ABC"}, -5, "", 1},
        {"exact", length(5), {"ABCDE"}, 0, "ABCDE", 1},
        {"nothing", length(5), {}, -4, "", 1},
        {"zero asks the port and finds nothing", length(0), {"ABC"}, -4, "", 1},
    });
}

// Reaching the length is enough by itself, so "ABCD" passes for length 4 without a stop character.
// Only a shorter receive must end with it. Unlike the plain length check, 0 is refused here.
TEST(ReceiveChecks, LengthOrEndCharacter) {
    runCases({
        {"stop 0", lengthOrEndChar(8, 0), {"AB\r"}, -2, "", 0},
        {"length 0", lengthOrEndChar(0, '\r'), {"AB\r"}, -2, "", 0},
        {"negative length", lengthOrEndChar(-3, '\r'), {"AB\r"}, -2, "", 0},
        {"above the bound", lengthOrEndChar(MAX_RECEIVE_BYTES + 1, '\r'), {"AB\r"}, -2, "", 0},
        {"shorter, ends with the stop", lengthOrEndChar(8, '\r'), {"AB\r"}, 0, "AB\r", 1},
        {"shorter, without the stop", lengthOrEndChar(8, '\r'), {"ABC"}, -5, "", 1},
        {"fills the length, stop not looked at", lengthOrEndChar(4, '\r'), {"ABCD"}, 0, "ABCD", 1},
        {"nothing", lengthOrEndChar(8, '\r'), {}, -4, "", 1},
    });
}

// Readable framing characters: '[' starts a frame, ']' stops it.
TEST(ReceiveChecks, StartAndEndCharacterCutTheLastStartThroughTheLastStopAfterIt) {
    // The start character is the last byte of the first block and the stop arrives in the second,
    // so the frame is found only if the search covers the joined data.
    const std::string full = std::string(511, 'x') + '[';
    const Check frame = startAndEndChar('[', ']');
    // In "[A[B]" the last start is at index 2, giving "[B]". In "]A[B" the only stop lies before
    // the start, so it does not count and the result is -5.
    runCases({
        {"start 0", startAndEndChar(0, ']'), {"[A]"}, -2, "", 0},
        {"stop 0", startAndEndChar('[', 0), {"[A]"}, -2, "", 0},
        {"last start wins", frame, {"[A[B]"}, 0, "[B]", 1},
        {"an earlier frame's tail before the start", frame, {"]Z[A]"}, 0, "[A]", 1},
        {"start directly before stop", frame, {"[]"}, 0, "[]", 1},
        {"stop but no start", frame, {"AB]"}, -5, "", 1},
        {"start is the last byte", frame, {"AB["}, -5, "", 1},
        {"start but no stop after it", frame, {"]A[B"}, -5, "", 1},
        {"one byte", frame, {"]"}, -5, "", 1},
        {"frame across blocks", frame, {full, "AB]"}, 0, "[AB]", 2},
        {"nothing", frame, {}, -4, "", 1},
    });
}

// The missing port shows up as -4, the same code as silence, and the accumulator is emptied.
TEST(ReceiveChecks, WithoutPortNothingIsReceived) {
    Device dev({1, 1, 500, 13, 8, 2}, false);
    for (const Check& check : {endChar('\r'), length(3), lengthOrEndChar(3, '\r'), startAndEndChar('[', ']')}) {
        CByteArray received = arrayOf("old");
        EXPECT_EQ(check(dev.data(), received), -4);
        EXPECT_EQ(received.GetSize(), 0);
    }
}

}  // namespace
