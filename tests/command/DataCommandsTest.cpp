/*
 * Runs the send, receive, number and setting commands over a recording port and a host with
 * declared variables, then compares result codes, variables and sent bytes with tables. A table
 * row builds its own Device from six settings, which start with protocol type, read end mode and
 * wait, so nothing leaks from one row to the next. Variables, queued replies and the port's write
 * result must be in place before the command runs. A handler called directly gives its raw code,
 * while dev.run and WriteChannel give 0 for success and the positive form of a negative code.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command/DataCommands.h"
#include "tests/support/Device.h"
#include "frame/DevCtrlTesting.h"

namespace {

using testing_support::Device;

// No expected status has this value, so finding it in st afterwards shows that the command never
// wrote a status.
constexpr int UNTOUCHED = 99;

// Variables every case may name: st (status), t and r (texts), x (double),
// i (integer 2), n (integer 5), sv (text "7.25"), hex (text "0A0B").
void declareVariables(Device& dev) {
    // The start values differ from the results the cases expect of a store: a text still "old" or
    // an x still -1.0 means the destination was left alone.
    dev.host.intVar("st", UNTOUCHED).stringVar("t", "old").stringVar("r", "old").doubleVar("x", -1.0);
    dev.host.intVar("i", 2).intVar("n", 5).stringVar("sv", "7.25").stringVar("hex", "0A0B");
}

// Handlers take their arguments as a modifiable CString, so each call gets a fresh copy of the
// literal. The raw code comes back, which keeps positive codes such as 1 visible; dev.run would
// show them as 0.
int call(int (*handler)(QOLT_DATA&, CString&), Device& dev, const char* args) {
    CString text(args);
    return handler(dev.data(), text);
}

// Joins the writes in order, so a case checks the bytes and not how they were divided among port
// calls. A write the port refuses is recorded too. Expected texts are C strings and end at the
// first zero byte, so no case can expect a 00 byte to be sent.
std::string sentBytes(const Device& dev) {
    std::string all;
    for (const std::string& w : dev.port.writes) all += w;
    return all;
}

// Protocol 0 takes channel 1 and sends the text itself; protocol 1 takes channels 0 and 2 and
// sends hexadecimal pairs as bytes. Here -8 means no "=", -3 an unsuitable channel, -5 an empty
// value and -6 bad hexadecimal, an odd count of digits included.
TEST(QoltWrite, SendsWhenTheChannelSuitsTheProtocol) {
    struct Case {
        int protocol;
        const char* args;
        int code;
        const char* sent;
    };
    const Case cases[] = {
        {0, "1=ABC", 1, "ABC"},
        {0, " 1 = AB ", 1, "AB"},
        {0, "1=a,b=c", 1, "a,b=c"},  // one value: not split at "," and cut at the first "="
        {0, "1=t", 1, "t"},          // the value is literal, never a variable
        {0, "2=ABC", -3, ""},
        {0, "0=ABC", -3, ""},
        {0, "1=", -5, ""},
        {0, "ABC", -8, ""},
        {0, "1:ABC", -8, ""},
        {1, "2 0102", -8, ""},
        {1, "2=0102", 1, "\x01\x02"},
        {1, "0=0102", 1, "\x01\x02"},
        {1, "x=0102", 1, "\x01\x02"},  // a text that is no number reads as channel 0
        {1, "1=0102", -3, ""},
        {1, "2=010", -6, ""},
        {1, "2=4G", -6, ""},     // not hexadecimal: never sent as 04
        {1, "2=01 02", -6, ""},  // blanks are characters here
        {1, "2=", -5, ""},
    };
    for (const Case& c : cases) {
        Device dev({c.protocol, 1, 500, 13, 8, 2});
        declareVariables(dev);
        EXPECT_EQ(call(CDevBas::mf_QoltWrite, dev, c.args), c.code) << c.protocol << c.args;
        EXPECT_EQ(sentBytes(dev), c.sent) << c.protocol << c.args;
        // Unlike WRITE, this command leaves the receive buffer alone, even when it succeeds.
        EXPECT_EQ(dev.port.clears, 0) << c.args;
    }
}

// A port that refuses the write and a device with no port at all give the same code, so a caller
// can't tell them apart by it.
TEST(QoltWrite, AValueThatWasNotSentIsMinusSeven) {
    Device refusing({0, 1, 500, 13, 8, 2});
    refusing.port.writeResult = 0;
    EXPECT_EQ(call(CDevBas::mf_QoltWrite, refusing, "1=ABC"), -7);
    Device portless({1, 1, 500, 13, 8, 2}, false);
    EXPECT_EQ(call(CDevBas::mf_QoltWrite, portless, "2=0102"), -7);

    // The host's channel write sees the failure; a sent value is success.
    char value[] = "0102";
    // The handler's -7 arrives here as 7. Channel indexes count from 0 in this call but from 1 in
    // the command text: index 0 suits protocol 0 below, where QOLT_WRITE needs "1=".
    EXPECT_EQ(portless.ctrl->WriteChannel(1, DATATYPE_STRING, value), 7);
    Device dev({0, 1, 500, 13, 8, 2});
    double number = 12.5;
    EXPECT_EQ(dev.ctrl->WriteChannel(0, DATATYPE_DOUBLE, &number), 0);
    EXPECT_EQ(sentBytes(dev), "12.500000");
    // The handler's own success code is 1; only negative codes become an error number, so the
    // command as a whole reports 0.
    EXPECT_EQ(dev.run("QOLT_WRITE(1=ABC)"), 0);
}

TEST(QoltWrite, ChannelWritesPrintNumbersAlikeOnEveryBuild) {
    struct Case {
        DATATYPE type;
        double number;  // as an int for DATATYPE_INT
        const char* sent;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Doubles print with six decimals and never in exponent form: 1e23 shows the exact digits of
    // its nearest double, 0.0000005 rounds to zero, and negative zero keeps its sign.
    const Case cases[] = {
        {DATATYPE_DOUBLE, 12.5, "12.500000"},
        {DATATYPE_DOUBLE, -0.0, "-0.000000"},
        {DATATYPE_DOUBLE, 0.0000005, "0.000000"},
        {DATATYPE_DOUBLE, 1e23, "99999999999999991611392.000000"},
        {DATATYPE_DOUBLE, inf, "inf"},
        {DATATYPE_DOUBLE, -inf, "-inf"},
        {DATATYPE_DOUBLE, std::numeric_limits<double>::quiet_NaN(), "nan"},
        {DATATYPE_INT, -5, "-5"},
        {DATATYPE_INT, INT_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        Device dev({0, 1, 500, 13, 8, 2});
        double number = c.number;
        // Converted only for integer rows, because turning infinity, NaN or 1e23 into an int is
        // undefined behaviour.
        int integer = c.type == DATATYPE_INT ? static_cast<int>(c.number) : 0;
        void* value = c.type == DATATYPE_INT ? static_cast<void*>(&integer) : static_cast<void*>(&number);
        EXPECT_EQ(dev.ctrl->WriteChannel(0, c.type, value), 0) << c.sent;
        EXPECT_EQ(sentBytes(dev), c.sent);
    }
}

TEST(Read, StoresTheReplyAndTheReceiveCode) {
    struct Case {
        const char* args;
        const char* reply;  // null: nothing arrives
        int code;
        const char* t;
        int st;
        int calls;
    };
    // End mode 0 with stop character 13 completes a reply at "\r". "AB" without it gives -5 and
    // silence gives -4, and both empty t. The handler still returns 0, since a failed receive
    // shows only in st; its own -5 means too many arguments, found before the port is read.
    const Case cases[] = {
        {"t,st", "AB\r", 0, "AB\r", 0, 1},
        {"t, st", "AB", 0, "", -5, 1},
        {"t,st", nullptr, 0, "", -4, 1},
        {"t", "AB\r", 0, "AB\r", UNTOUCHED, 1},
        {"t,st,x", "AB\r", -5, "old", UNTOUCHED, 0},
    };
    for (const Case& c : cases) {
        Device dev({0, 0, 500, 13, 8, 2});
        declareVariables(dev);
        // A null reply must not reach queue, since a std::string can't be built from a null
        // pointer.
        if (c.reply != nullptr) dev.port.queue(c.reply);
        EXPECT_EQ(call(CDevBas::mf_Read, dev, c.args), c.code) << c.args;
        EXPECT_EQ(dev.host.getString("t"), c.t) << c.args;
        EXPECT_EQ(dev.host.getInt("st"), c.st) << c.args;
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.calls) << c.args;
        EXPECT_EQ(dev.port.clears, 0) << c.args;  // READ sends nothing and clears nothing
        EXPECT_TRUE(dev.port.writes.empty()) << c.args;
    }
}

TEST(Write, ClearsThenSendsInTheProtocolType) {
    struct Case {
        int protocol;
        const char* args;
        int code;
        int st;
        const char* sent;
        int clears;
    };
    // The order of steps shows in the clears: a wrong argument count returns -5 before the buffer
    // is cleared, while bad hexadecimal returns -2 after it. A failure is both returned and
    // written to st when one is named. Blanks between hexadecimal digits are dropped here, so "01
    // 02 03" sends three bytes, where QOLT_WRITE refuses them.
    const Case cases[] = {
        {1, "01 02 03", 0, UNTOUCHED, "\x01\x02\x03", 1},
        {1, "hex,st", 0, UNTOUCHED, "\x0A\x0B", 1},  // success leaves the status alone
        {1, "01 02 0, st", -2, -2, "", 1},
        {1, "4G,st", -2, -2, "", 1},
        {1, "n,st", -2, -2, "", 1},  // a numeric variable gives the empty text
        {1, "", -2, UNTOUCHED, "", 1},
        {0, "hello", 0, UNTOUCHED, "hello", 1},
        {0, "hello world,st", 0, UNTOUCHED, "hello world", 1},
        {0, "s", 0, UNTOUCHED, "s", 1},  // no such variable: the text itself
        {0, "n,st", -3, -3, "", 1},
        {0, "a,b,c", -5, UNTOUCHED, "", 0},
        {0, "a,", 0, UNTOUCHED, "a", 1},  // the second item is empty: no status to write
    };
    for (const Case& c : cases) {
        Device dev({c.protocol, 1, 321, 13, 8, 2});
        declareVariables(dev);
        EXPECT_EQ(call(CDevBas::mfDevIOWriteOrder, dev, c.args), c.code) << c.args;
        EXPECT_EQ(dev.host.getInt("st"), c.st) << c.args;
        EXPECT_EQ(sentBytes(dev), c.sent) << c.args;
        EXPECT_EQ(dev.port.clears, c.clears) << c.args;
        // 321 is used by no other test here, so a match shows that the wait comes from the
        // settings and is no built-in value.
        for (unsigned int wait : dev.port.writeWaits) EXPECT_EQ(wait, 321u) << c.args;
    }
    Device refusing({0, 1, 500, 13, 8, 2});
    declareVariables(refusing);
    refusing.port.writeResult = 0;
    EXPECT_EQ(call(CDevBas::mfDevIOWriteOrder, refusing, "hello,st"), -3);
    EXPECT_EQ(refusing.host.getInt("st"), -3);
}

TEST(SendAndRecv, SendsThenStoresTheReply) {
    struct Case {
        const char* args;
        std::vector<std::string> replies;
        int writeResult;  // 0: the port refuses the write
        int code;
        const char* r;
        int st;
        const char* sent;
        int reads;
    };
    // Length mode with stop length 2 needs two bytes: one byte gives -5, none gives -4. Every
    // failure past the argument check returns 1 and puts its reason in st, and r keeps its old
    // text, where READ would empty it. Bad data stops before the write, and a refused write stops
    // before the read. Under protocol 1 the reply is stored as hexadecimal text.
    const Case cases[] = {
        {"0102,r,st", {"\x0A\x0B"}, 2, 0, "0A0B", 0, "\x01\x02", 1},
        {" 01 02 ,r, st", {"\x0A\x0B"}, 2, 0, "0A0B", 0, "\x01\x02", 1},
        {"0102,r,st", {}, 2, 1, "old", -4, "\x01\x02", 1},
        {"0102,r,st", {"\x0A"}, 2, 1, "old", -5, "\x01\x02", 1},
        {"010,r,st", {"\x0A\x0B"}, 2, 1, "old", -2, "", 0},
        {"4G,r,st", {"\x0A\x0B"}, 2, 1, "old", -2, "", 0},
        {"0102,r,st", {"\x0A\x0B"}, 0, 1, "old", -3, "\x01\x02", 0},
        {"0102,r", {"\x0A\x0B"}, 2, -5, "old", UNTOUCHED, "", 0},
    };
    for (const Case& c : cases) {
        Device dev({1, 1, 500, 13, 2, 2});
        declareVariables(dev);
        for (const std::string& reply : c.replies) dev.port.queue(reply);
        dev.port.writeResult = c.writeResult;
        EXPECT_EQ(call(CDevBas::mf_SendAndRecv, dev, c.args), c.code) << c.args;
        EXPECT_EQ(dev.host.getString("r"), c.r) << c.args;
        EXPECT_EQ(dev.host.getInt("st"), c.st) << c.args;
        EXPECT_EQ(sentBytes(dev), c.sent) << c.args;
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.reads) << c.args;
    }
    // A failed SENDANDRECV is not negative: the value slot stays 0.0.
    Device dev({1, 1, 500, 13, 2, 2});
    declareVariables(dev);
    EXPECT_EQ(dev.run("SENDANDRECV(0102,r,st)"), 0);
    EXPECT_EQ(dev.host.getInt("st"), -4);
}

TEST(DataCommands, SettingsOnlyAStoredConfigurationHolds) {
    // SETPARAM refuses these values; a stored blob may hold them and they are
    // kept. No receive reports success for a reply it could not keep, and no
    // port call waits longer than ten minutes.
    struct Case {
        const char* name;
        std::vector<int> settings;
        const char* request;  // SENDANDRECV's data
        double readStatus, sendStatus;  // READ's c, SENDANDRECV's st
        const char* sent;
        unsigned int wait;  // of every port call made
        int reads;          // port reads of READ and SENDANDRECV together
    };
    // SENDANDRECV sends before it looks at the receive settings, so a bad end mode or stop length
    // still lets "AB" out and only then fails. A wait of -1 becomes 500 and 600001 is cut to
    // 600000. The length 1048577 is one byte above 1 MiB and is refused without a port read.
    const Case cases[] = {
        {"protocol type 5", {5, 2, 500, 13, 8, 2}, "0102", -6, -3, "", 0, 0},  // WRITE cannot encode either
        {"read end mode 7", {0, 7, 500, 13, 8, 2}, "AB", -6, -6, "AB", 500, 0},
        {"read end mode -1", {1, -1, 500, 13, 8, 2}, "0102", -6, -6, "\x01\x02", 500, 0},
        {"negative wait", {0, 2, -1, 13, 8, 2}, "AB", 0, 0, "AB", 500, 2},
        {"wait above ten minutes", {0, 2, 600001, 13, 8, 2}, "AB", 0, 0, "AB", 600000, 2},
        {"stop length above 1 MiB", {0, 1, 500, 13, 1048577, 2}, "AB", -2, -2, "AB", 500, 0},
    };
    for (const Case& c : cases) {
        Device dev(c.settings);
        declareVariables(dev);
        // One reply for each of the two commands. Rows that expect no reads leave both queued.
        dev.port.queue(testing_support::ReadReply{"XY", {}, 0, {}});
        dev.port.queue(testing_support::ReadReply{"XY", {}, 0, {}});
        EXPECT_EQ(dev.run("READ(t, x)"), 0) << c.name;
        EXPECT_EQ(dev.host.getDouble("x"), c.readStatus) << c.name;
        dev.run(std::string("SENDANDRECV(") + c.request + ", r, st)");
        EXPECT_EQ(dev.host.getInt("st"), c.sendStatus) << c.name;
        EXPECT_EQ(dev.host.getString("r"), c.sendStatus == 0 ? "XY" : "old") << c.name;
        EXPECT_EQ(sentBytes(dev), c.sent) << c.name;
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.reads) << c.name;
        for (const auto& call : dev.port.calls) EXPECT_EQ(call.wait, c.wait) << c.name;
        for (unsigned int wait : dev.port.writeWaits) EXPECT_EQ(wait, c.wait) << c.name;
    }
}

TEST(Hstr2Float, StoresATextAsANumber) {
    struct Case {
        const char* args;
        int code;
        const char* dest;
        double value;  // the destination afterwards
    };
    // -1 reports an unusable destination and -2 an unusable source, here a numeric variable. An
    // integer destination gets the rounded value: 12.5 becomes 13.
    const Case cases[] = {
        {"12.5, x", 0, "x", 12.5},    {"-3, x", 0, "x", -3.0},   {"abc, x", 0, "x", 0.0}, {"1e3,x", 0, "x", 1000.0},
        {"sv, x", 0, "x", 7.25},      {"12.5, i", 0, "i", 13.0}, {"12.5", -1, "x", -1.0}, {"12.5, t", -1, "x", -1.0},
        {"12.5, x,y", -1, "x", -1.0},  // the whole rest names the destination
        {"n, x", -2, "x", -1.0},
    };
    for (const Case& c : cases) {
        Device dev;
        declareVariables(dev);
        EXPECT_EQ(call(CDevBas::mf_Hstr2Float, dev, c.args), c.code) << c.args;
        const auto& v = dev.host.vars.at(c.dest);
        EXPECT_EQ(v.type == DATATYPE_INT ? v.i : v.d, c.value) << c.args;
    }
}

TEST(Hstr2Float, ReadsEveryNumberFormAlikeOnEveryBuild) {
    struct Case {
        const char* text;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Reading stops at the first character that doesn't fit, so "1d3" gives 1 and "0x" gives 0.
    // Hexadecimal forms scale by powers of two: 0X1.8p1 is 1.5 * 2 = 3. A value too large becomes
    // infinity and is no error.
    const Case cases[] = {
        {"0x10", 16.0},       {"0X1.8p1", 3.0},     {"-0x1p-2", -0.25}, {"1d3", 1.0},  // no "d" exponent
        {"1e3", 1000.0},      {" +2.5e-1", 0.25},   {"inf", inf},       {"INF", inf},
        {"-infinity", -inf},  {"1e999", inf},       {"nan", NAN},       {"-NaN", NAN},
        {"0x", 0.0},          {"--5", 5.0},  // one minus off, then -5 negated
    };
    for (const Case& c : cases) {
        Device dev;
        declareVariables(dev);
        EXPECT_EQ(dev.run(std::string("HSTR2FLOAT(") + c.text + ",x)"), 0) << c.text;
        // NaN never equals itself, so EXPECT_EQ would fail even on the right result.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(dev.host.getDouble("x"))) << c.text;
        } else {
            EXPECT_EQ(dev.host.getDouble("x"), c.value) << c.text;
        }
    }
}

TEST(Hstr2Float, Str2DoubleReadsTheFirstCountCharacters) {
    EXPECT_EQ(CDevServer::SvrStr2Double("12.5", 100, 0, 4), 12.5);
    EXPECT_EQ(CDevServer::SvrStr2Double("12.5", 100, 0, 2), 12.0);
    EXPECT_EQ(CDevServer::SvrStr2Double("12.5", 100, 0, 5), 0.0);  // shorter than the count
}

TEST(SetParam, AppliesItemsInOrderUntilOneIsRejected) {
    struct Case {
        const char* args;
        int code;
        std::vector<int> settings;
    };
    const std::vector<int> start{0, 1, 500, 13, 8, 2};
    // Items before a rejected one stay applied: "2=1000, 9=1" returns -2 but keeps the wait of
    // 1000. Protocol types other than 0 and 1 and end modes above 4 are refused. 269 is 256 + 13
    // and reads back as 13, as 258 does as 2. Rounding turns "0.4=0.6" into "0=1".
    const Case cases[] = {
        {"0=1, 1=3", 0, {1, 3, 500, 13, 8, 2}},
        {"2=1000, 9=1", -2, {0, 1, 1000, 13, 8, 2}},
        {"0=2", -2, start},
        {"0=-1", -2, start},
        {"1=4", 0, {0, 4, 500, 13, 8, 2}},
        {"1=5", -2, start},
        {"3=269", 0, {0, 1, 500, 13, 8, 2}},
        {"5=258, 4=-5", 0, {0, 1, 500, 13, -5, 2}},
        {"-1=3", -2, start},
        {"0.4=0.6", 0, {1, 1, 500, 13, 8, 2}},  // both sides made integers
        {"i=600", 0, {0, 1, 600, 13, 8, 2}},    // variables on both sides
        {"sv=1", 0, {1, 1, 500, 13, 8, 2}},     // a text variable as index reads as 0
        {"0=1,2", -2, {1, 1, 500, 13, 8, 2}},
        {"2=0x10", 0, {0, 1, 16, 13, 8, 2}},  // every number form, on every build
        {"2=1d3", 0, {0, 1, 1, 13, 8, 2}},
        {"", -2, start},
    };
    for (const Case& c : cases) {
        Device dev(start);
        declareVariables(dev);
        EXPECT_EQ(call(CDevBas::mf_SetParam, dev, c.args), c.code) << c.args;
        // All six settings are compared, so an item that changed a setting other than its own
        // would show.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(dev.setting(k), c.settings[k]) << c.args << " setting " << k;
    }
}

// "0=0" would be a valid item on a ready device; without a configuration it is refused as -2, seen
// here as 2, and none is created.
TEST(SetParam, BeforeInitDeviceChangesNothing) {
    testing_support::FakeHost host;
    CDevCtrl ctrl("d", &host);
    EXPECT_EQ(ctrl.DevIOCtrl("SETPARAM(0=0)"), 2);
    EXPECT_EQ(DevCtrlTesting::context(ctrl).pConfig, nullptr);
}

TEST(DataCommands, AChainSeesTheEffectsOfItsLaterCommands) {
    Device dev({0, 1, 500, 13, 8, 2});
    declareVariables(dev);
    dev.port.queue(testing_support::ReadReply{"AB", {}, 0, {}});
    // Were READ to run first, end mode 1 would still hold and it would wait for 8 bytes. The
    // returned 0 is the outcome of READ, the first command in the text, though it runs last.
    EXPECT_EQ(dev.run("READ(t) SETPARAM(1=2)"), 0);  // SETPARAM runs first: READ receives by time
    ASSERT_EQ(dev.port.calls.size(), 1u);
    EXPECT_EQ(dev.port.calls[0].op, "ReadData");
    EXPECT_EQ(dev.host.getString("t"), "AB");
}

}  // namespace
