/*
 * Exercises the script commands from their argument text to the variables they fill. A handler
 * splits the arguments, resolves numbers and variables, receives through the port and then stores
 * the text and a status. The data variable changes only on success, while the status variable gets
 * every code except -1, which reports a wrong number of arguments and touches neither. Most cases
 * call the handlers directly; the last test goes through the command line, where keywords are
 * matched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/ReceiveCommands.h"
#include "tests/support/Device.h"

namespace {

using testing_support::Device;

using Handler = int (*)(QOLT_DATA&, CString&);

constexpr int UNTOUCHED = 99;  // the status variable's value before each case

struct Case {
    Handler handler;
    const char* args;
    std::vector<std::string> replies;
    // The handler's return value, equal to the stored status except for -1, where no status is
    // stored.
    int code;
    const char* text;  // the text variable afterwards ("old": untouched)
    int status;
    const char* op;  // the port operation of the first read; null: the port is not read
    // Checked, like the wait and stop, against the first call only; these three are ignored when
    // op is null.
    int capacity;
    unsigned int wait;
    std::string stop;
};

// Variables: t (text, "old"), s (status, 99), n (integer 250), d (text "<"), x (integer).
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The configured wait of 650 differs from all waits given as arguments, so a call shows
        // which of the two it used.
        Device dev({1, 1, 650, 13, 8, 2});
        // n supplies a wait by variable, d a start string by variable, and x is a number where a
        // text is expected.
        dev.host.stringVar("t", "old").intVar("s", UNTOUCHED).intVar("n", 250).stringVar("d", "<").intVar("x", 7);
        for (const std::string& r : c.replies) dev.port.queue(r);
        CString args(c.args);
        EXPECT_EQ(c.handler(dev.data(), args), c.code) << c.args;
        EXPECT_EQ(dev.host.getString("t"), c.text) << c.args;
        EXPECT_EQ(dev.host.getInt("s"), c.status) << c.args;
        if (c.op == nullptr) {
            EXPECT_TRUE(dev.port.calls.empty()) << c.args;
            // Nothing was read, so there is no call whose arguments could be compared.
            continue;
        }
        ASSERT_FALSE(dev.port.calls.empty()) << c.args;
        EXPECT_EQ(dev.port.calls[0].op, c.op) << c.args;
        EXPECT_EQ(dev.port.calls[0].capacity, c.capacity) << c.args;
        EXPECT_EQ(dev.port.calls[0].wait, c.wait) << c.args;
        EXPECT_EQ(dev.port.calls[0].stop, c.stop) << c.args;
    }
}

// Short names keep the tables readable; each is a plain pointer, so a row can name its handler.
const Handler byLength = CDevBas::mf_RecvDataByLength;
const Handler byStopChar = CDevBas::mf_RecvDataByStopChar;
const Handler byTime = CDevBas::mf_RecvDataByTime;
const Handler byStopCharOrLength = CDevBas::mf_RecvDataByStopCharOrLength;
const Handler byStartAndStopChar = CDevBas::mf_RecvDataByStartCharAndStopChar;
const Handler byStartAndStopStr = CDevBas::mf_RecvDataByStartStrAndStopStr;

// The first argument picks the form of the stored text: 0 gives two hex digits per byte, so "ABC"
// becomes "414243", and 1 gives the bytes themselves. Blanks around arguments are ignored, and a
// length of 2.6 is rounded to 3. One argument too few or too many gives -1.
TEST(ReceiveCommands, ByLength) {
    runCases({
        {byLength, "0,300,3,t,s", {"ABC"}, 0, "414243", 0, "ReadDataByLength", 3, 300, ""},
        {byLength, "1, 300 , 3 ,t,s", {"ABC"}, 0, "ABC", 0, "ReadDataByLength", 3, 300, ""},
        {byLength, "1,n,3,t,s", {"ABC"}, 0, "ABC", 0, "ReadDataByLength", 3, 250, ""},
        {byLength, "1,300,2.6,t,s", {"ABC"}, 0, "ABC", 0, "ReadDataByLength", 3, 300, ""},
        {byLength, "1,300,5,t,s", {"ABC"}, -5, "old", -5, "ReadDataByLength", 5, 300, ""},
        {byLength, "1,300,3,t,s", {}, -4, "old", -4, "ReadDataByLength", 3, 300, ""},
        {byLength, "1,300,-1,t,s", {"ABC"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byLength, "1,300,2000000,t,s", {"ABC"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byLength, "1,300,3,t", {"ABC"}, -1, "old", UNTOUCHED, nullptr, 0, 0, ""},
        {byLength, "1,300,3,t,s,s", {"ABC"}, -1, "old", UNTOUCHED, nullptr, 0, 0, ""},
    });
}

// Only the low byte of the stop argument counts: 269 is 256 + 13 and works as 13. The check for 0
// is what refuses a text variable here, since its numeric value is 0.
TEST(ReceiveCommands, ByStopChar) {
    runCases({
        {byStopChar, "0,200,13,t,s", {"AB\r"}, 0, "41420D", 0, "ReadDataByStopChar", 512, 200, "\r"},
        {byStopChar, "1,200,13,t,s", {"AB\r"}, 0, "AB\r", 0, "ReadDataByStopChar", 512, 200, "\r"},
        {byStopChar, "1,200,269,t,s", {"AB\r"}, 0, "AB\r", 0, "ReadDataByStopChar", 512, 200, "\r"},
        {byStopChar, "1,200,13,t,s", {"AB"}, -5, "old", -5, "ReadDataByStopChar", 512, 200, "\r"},
        {byStopChar, "1,200,0,t,s", {"AB\r"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byStopChar, "1,200,d,t,s", {"AB\r"}, -2, "old", -2, nullptr, 0, 0, ""},  // a text variable reads as 0
        {byStopChar, "1,200,13,t", {"AB\r"}, -1, "old", UNTOUCHED, nullptr, 0, 0, ""},
    });
}

// The reads go on after "AB" and join "CD" to it, until a call brings nothing. There is no end
// condition to miss, so -5 does not occur in these cases.
TEST(ReceiveCommands, ByTime) {
    runCases({
        {byTime, "1,100,t,s", {"AB", "CD"}, 0, "ABCD", 0, "ReadData", 512, 100, ""},
        {byTime, "0,100,t,s", {"AB"}, 0, "4142", 0, "ReadData", 512, 100, ""},
        {byTime, "1,100,t,s", {}, -4, "old", -4, "ReadData", 512, 100, ""},
        {byTime, "1,100,t", {"AB"}, -1, "old", UNTOUCHED, nullptr, 0, 0, ""},
    });
}

// With length 2 the port is offered a two-byte buffer, so of "ABCD" only "AB" is taken and stored
// as "4142".
TEST(ReceiveCommands, ByStopCharOrLength) {
    runCases({
        {byStopCharOrLength, "1,100,8,13,t,s", {"AB\r"}, 0, "AB\r", 0, "ReadDataByStopChar", 8, 100, "\r"},
        {byStopCharOrLength, "0,100,2,13,t,s", {"ABCD"}, 0, "4142", 0, "ReadDataByStopChar", 2, 100, "\r"},
        {byStopCharOrLength, "1,100,8,13,t,s", {"ABC"}, -5, "old", -5, "ReadDataByStopChar", 8, 100, "\r"},
        {byStopCharOrLength, "1,100,0,13,t,s", {"AB\r"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byStopCharOrLength, "1,100,8,0,t,s", {"AB\r"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byStopCharOrLength, "1,100,8,t,s", {"AB\r"}, -1, "old", UNTOUCHED, nullptr, 0, 0, ""},
    });
}

// The first row holds two start bytes; the cut begins at the later one, so 02 41 02 42 03 is
// stored as "024203". Data with a stop but no start gives -5 and leaves the variable alone.
TEST(ReceiveCommands, ByStartAndStopChar) {
    runCases({
        {byStartAndStopChar,
         "0,100,2,3,t,s",
         {"\x02\x41\x02\x42\x03"},
         0,
         "024203",
         0,
         "ReadDataByStopChar",
         512,
         100,
         "\x03"},
        {byStartAndStopChar, "1,100,91,93,t,s", {"]x[A]"}, 0, "[A]", 0, "ReadDataByStopChar", 512, 100, "]"},
        {byStartAndStopChar, "1,100,91,93,t,s", {"xA]"}, -5, "old", -5, "ReadDataByStopChar", 512, 100, "]"},
        {byStartAndStopChar, "1,100,0,3,t,s", {"\x02\x41\x03"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byStartAndStopChar, "1,100,2,3,t,s,s", {"\x02\x41\x03"}, -1, "old", UNTOUCHED, nullptr, 0, 0, ""},
    });
}

// This command has no wait argument, hence 650. The frame ends at the first stop string after the
// start, so "..STARTabcEND.END" gives "STARTabcEND". An empty start string means the frame begins
// at the first byte received, but an empty stop string is refused. With form 0 the two strings are
// hex digits as well: 3C and 3E stand for "<" and ">", and the odd-length 3C3 gives -2.
TEST(ReceiveCommands, ByStartAndStopStringWithTheConfiguredWait) {
    const char* op = "ReadDataByStopString";
    runCases({
        {byStartAndStopStr, "1,<,>,t,s", {"x<AB>y"}, 0, "<AB>", 0, op, 512, 650, ">"},
        {byStartAndStopStr, "1,d,>,t,s", {"x<AB>y"}, 0, "<AB>", 0, op, 512, 650, ">"},
        {byStartAndStopStr, "1,START,END,t,s", {"..STARTabcEND.END"}, 0, "STARTabcEND", 0, op, 512, 650, "END"},
        {byStartAndStopStr, "1,,>,t,s", {"AB>C>"}, 0, "AB>", 0, op, 512, 650, ">"},
        {byStartAndStopStr, "0,3C,3E,t,s", {"x<AB>"}, 0, "3C41423E", 0, op, 512, 650, ">"},
        {byStartAndStopStr, "0,,3e,t,s", {"AB>"}, 0, "41423E", 0, op, 512, 650, ">"},
        {byStartAndStopStr, "1,<,>,t,s", {"AB>"}, -5, "old", -5, op, 512, 650, ">"},
        {byStartAndStopStr, "1,<,>,t,s", {"<AB"}, -5, "old", -5, op, 512, 650, ">"},
        // The tail of an earlier frame: its stop string is passed over.
        {byStartAndStopStr, "1,<,>,t,s", {"A>B<C>D"}, 0, "<C>", 0, op, 512, 650, ">"},
        {byStartAndStopStr, "1,<,>,t,s", {"A>B<C"}, -5, "old", -5, op, 512, 650, ">"},
        {byStartAndStopStr, "1,<,>,t,s", {}, -4, "old", -4, op, 512, 650, ">"},
        {byStartAndStopStr, "0,3C3,3E,t,s", {"x<AB>"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byStartAndStopStr, "0,3C,,t,s", {"x<AB>"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byStartAndStopStr, "1,<,,t,s", {"x<AB>"}, -2, "old", -2, nullptr, 0, 0, ""},
        {byStartAndStopStr, "1,<,x,t,s", {"x<AB>"}, -2, "old", -2, nullptr, 0, 0, ""},  // numeric: empty text
        {byStartAndStopStr, "1,<,>,t", {"x<AB>"}, -1, "old", UNTOUCHED, nullptr, 0, 0, ""},
    });
}

// The arguments are valid, so the status is written: a script sees -4, as it would for a silent
// line, and its old text stays.
TEST(ReceiveCommands, WithoutPortEveryCommandStoresNothingReceived) {
    const std::pair<Handler, const char*> commands[] = {
        {byLength, "1,100,3,t,s"},
        {byStopChar, "1,100,13,t,s"},
        {byTime, "1,100,t,s"},
        {byStopCharOrLength, "1,100,8,13,t,s"},
        {byStartAndStopChar, "1,100,2,3,t,s"},
        {byStartAndStopStr, "1,<,>,t,s"},
    };
    for (const auto& [handler, text] : commands) {
        Device dev({1, 1, 500, 13, 8, 2}, false);
        dev.host.stringVar("t", "old").intVar("s", UNTOUCHED);
        // A named object is needed because the handlers take the text by non-const reference.
        CString args(text);
        EXPECT_EQ(handler(dev.data(), args), -4) << text;
        EXPECT_EQ(dev.host.getString("t"), "old") << text;
        EXPECT_EQ(dev.host.getInt("s"), -4) << text;
    }
}

// The same failure has two signs: the command line returns 4 where the status variable holds -4.
// The second command finds nothing because the first has already taken the only queued reply.
TEST(ReceiveCommands, KeywordsMatchWithoutRegardToCase) {
    Device dev({1, 1, 500, 13, 8, 2});
    dev.host.stringVar("t").intVar("s", UNTOUCHED);
    dev.port.queue("AB\r");
    EXPECT_EQ(dev.run("recvdatabystopchar(1,100,13,t,s)"), 0);
    EXPECT_EQ(dev.host.getString("t"), "AB\r");
    EXPECT_EQ(dev.run("RecvDataByTime(1,100,t,s)"), 4);  // -4: nothing more came
    EXPECT_EQ(dev.host.getInt("s"), -4);
}

}  // namespace
