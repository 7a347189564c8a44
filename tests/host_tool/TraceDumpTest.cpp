/*
 * Compares the exact text a dump writes for bytes sent, received and discarded. The dumping tests
 * hand TraceDump a string stream and a clock that gives one fixed time, so whole lines can be
 * compared, column spacing included. The real clock's stamp changes from run to run and is checked
 * by its pattern alone.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tool/TraceDump.h"

namespace comm_host {
namespace {

TEST(TraceDump, BlocksAreDumpedSixteenBytesALineInHexAndAscii) {
    std::ostringstream out;
    TraceDump dump(out, [] { return std::string("12:00:00.250"); });
    const unsigned char request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x03, 0x05, 0xCB};
    dump.record('T', request, sizeof request);
    // 31 bytes: sixteen fill the first line and fifteen go to the second, whose stamp is left
    // blank and whose hex column is padded so that the bars stay aligned.
    const std::string reply = "\x02HELLO, this is a longer reply\r";
    dump.record('R', reinterpret_cast<const unsigned char*>(reply.data()), reply.size());
    dump.record('R', request, 0);  // an empty block shows nothing
    EXPECT_EQ(out.str(),
              "12:00:00.250 TX  01 03 00 00 00 03 05 CB                          |........|\n"
              "12:00:00.250 RX  02 48 45 4C 4C 4F 2C 20 74 68 69 73 20 69 73 20  |.HELLO, this is |\n"
              "             RX  61 20 6C 6F 6E 67 65 72 20 72 65 70 6C 79 0D     |a longer reply.|\n");
}

TEST(TraceDump, DiscardedBytesAreReceivedBytesMarkedAsThrownAway) {
    std::ostringstream out;
    TraceDump dump(out, [] { return std::string("12:00:00.250"); });
    // Exactly 32 bytes: two full lines, with no empty third line after them.
    const std::string stale = "late answer to the last request\r";
    dump.record('D', reinterpret_cast<const unsigned char*>(stale.data()), stale.size());
    EXPECT_EQ(out.str(),
              "12:00:00.250 RX  6C 61 74 65 20 61 6E 73 77 65 72 20 74 6F 20 74  |late answer to t|  discarded\n"
              "             RX  68 65 20 6C 61 73 74 20 72 65 71 75 65 73 74 0D  |he last request.|  discarded\n");
}

TEST(TraceDump, WallClockStampHasMilliseconds) {
    EXPECT_TRUE(std::regex_match(wallClockStamp(), std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d)")));
}

}  // namespace
}  // namespace comm_host
