// The comm table, function by function, on the real driver without a port:
// what each call returns, and the one-line error (with the script position)
// for every misuse.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "ScriptBench.h"
#include "checks/CrcCatalogue.h"

namespace host_lua_tests {
namespace {

// One row: a Lua chunk and the text the bench makes of its outcome. Several results are joined by
// blanks, as in "2 0", and the chunk goes by the name "case", hence the "case:1:" in the messages.
struct Case {
    const char* chunk;
    const char* expected;  // what the chunk returns, or "error: ..." (the whole message)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be shown as the raw bytes of two pointers.
void PrintTo(const Case& c, std::ostream* out) { *out << c.chunk; }

// All the tables below run through this one suite. A new table takes effect only with an
// INSTANTIATE_TEST_SUITE_P of its own.
class CommFunction : public ::testing::TestWithParam<Case> {};

TEST_P(CommFunction, ReturnsOrFailsAsDocumented) {
    // A new bench for each row, so that a variable declared by one chunk cannot change the outcome
    // of another.
    ScriptBench bench;
    EXPECT_EQ(bench.run(GetParam().chunk), GetParam().expected);
}

// The raw strings leave the backslashes to Lua, whose escapes are decimal: \127 is 7F and \255 is
// FF. Positions in the messages count from 1, and a blank is shown by its code, 0x20, where it
// would be hard to see in quotes. Numbers are refused although Lua itself would turn 12 into "12".
const Case BYTE_HELPERS[] = {
    {R"~(return comm.hex("\0\1\127\128\255"))~", "00017F80FF"},
    {R"~(return comm.hex(""))~", ""},
    {R"~(return comm.bytes("00ff7F80") == "\0\255\127\128")~", "true"},
    {R"~(return #comm.bytes("0000"), #comm.bytes(""))~", "2 0"},
    {R"~(local s = "" for i = 0, 255 do s = s .. string.char(i) end return comm.bytes(comm.hex(s)) == s)~", "true"},
    {R"~(return comm.bytes("ABC"))~", "error: case:1: comm.bytes: odd number of hexadecimal digits (3)"},
    {R"~(return comm.bytes("0G"))~", "error: case:1: comm.bytes: not a hexadecimal digit at position 2: 'G'"},
    {R"~(return comm.bytes("01 020"))~", "error: case:1: comm.bytes: not a hexadecimal digit at position 3: 0x20"},
    {R"~(return comm.bytes("0x"))~", "error: case:1: comm.bytes: not a hexadecimal digit at position 2: 'x'"},
    {R"~(return comm.hex(12))~", "error: case:1: comm.hex: argument 1 must be a string, not an integer"},
    {R"~(return comm.bytes())~", "error: case:1: comm.bytes: argument 1 must be a string, not nothing"},
};
INSTANTIATE_TEST_SUITE_P(ByteHelpers, CommFunction, ::testing::ValuesIn(BYTE_HELPERS));

// Results are integers, so the rows format them: %04X keeps the leading zero of 0A84, and 126 is
// 7E. Names match in either case but only as a whole; CRC-32 with more text behind it is refused,
// which keeps a name from carrying a second command. The CRC-32 of no bytes is 0, not an error.
const Case CRCS[] = {
    {R"~(return string.format("%X", comm.crc("CRC-16/MODBUS", "123456789")))~", "4B37"},
    {R"~(return string.format("%X", comm.crc("CRC-32", "123456789")))~", "CBF43926"},
    // The driver prints 007E as 7E; the value is the same.
    {R"~(return comm.crc("CRC-16/DECT-R", "123456789"))~", "126"},
    {R"~(return string.format("%04X", comm.crc("CRC-16/MODBUS", comm.bytes("010300000001"))))~", "0A84"},
    {R"~(return string.format("%04X", comm.crc("crc-16/modbus", "\0\255A")))~", "00F0"},
    {R"~(return string.format("%X", comm.crc("CRC-32", "")))~", "0"},
    {R"~(return math.type(comm.crc("CRC-32/JAMCRC", "123456789")))~", "integer"},
    {R"~(return comm.crc("CRC-99", "1"))~",
     "error: case:1: comm.crc: no catalogue CRC named 'CRC-99' (names such as CRC-16/MODBUS, CRC-32)"},
    // Other keywords never run through comm.crc: READ would read the port.
    {R"~(return comm.crc("READ", "1"))~",
     "error: case:1: comm.crc: no catalogue CRC named 'READ' (names such as CRC-16/MODBUS, CRC-32)"},
    {R"~(return comm.crc("CRC16", "1"))~",
     "error: case:1: comm.crc: no catalogue CRC named 'CRC16' (names such as CRC-16/MODBUS, CRC-32)"},
    {R"~(return comm.crc("CRC-32(x,y) READ", "1"))~",
     "error: case:1: comm.crc: no catalogue CRC named 'CRC-32(x,y) READ' (names such as CRC-16/MODBUS, CRC-32)"},
    {R"~(return comm.crc("CRC-32", 5))~", "error: case:1: comm.crc: argument 2 must be a string, not an integer"},
};
INSTANTIATE_TEST_SUITE_P(Crc, CommFunction, ::testing::ValuesIn(CRCS));

// An int takes any number with a whole value, so 3.0 is stored as 3. The range is checked at both
// ends: -2147483648 passes, while 2^31 = 2147483648 is one too many. A double turns 7 into 7.0,
// and a string keeps zero bytes, so "a\0b\255" has length 4. Declaring a name again sets it anew,
// except for "fixed", which the bench supplies as 42. A zero byte in a name is written out as \x00
// in the message.
const Case VARIABLES[] = {
    {R"~(return comm.var("n", "int", 7), comm.get("n"), math.type(comm.get("n")))~", "7 7 integer"},
    {R"~(return comm.var("n", "int"), comm.var("x", "double"), comm.var("s", "string") == "")~", "0 0.0 true"},
    {R"~(comm.var("x", "double", 2) return comm.get("x"), math.type(comm.get("x")))~", "2.0 float"},
    {R"~(comm.var("n", "INT", 3.0) return comm.get("n"))~", "3"},
    {R"~(comm.var("s", "string", "a\0b\255") return #comm.get("s"), comm.hex(comm.get("s")))~", "4 610062FF"},
    {R"~(comm.var("n", "int", 1) comm.set("n", 5) comm.var("n", "int", 2) return comm.get("n"))~", "2"},
    {R"~(comm.var("x", "double") comm.set("x", 7) return comm.get("x"))~", "7.0"},
    {R"~(comm.var("n", "int") comm.set("n", -2147483648) return comm.get("n"))~", "-2147483648"},
    {R"~(return comm.get("nothing"))~", "nil"},
    // Declared on the command line: the script's default gives way.
    {R"~(return comm.var("fixed", "int", 1))~", "42"},
    {R"~(comm.var("fixed", "string"))~",
     "error: case:1: comm.var: fixed is declared int on the command line, the script declares it string"},
    {R"~(comm.var("s", "float"))~",
     "error: case:1: comm.var: kind must be \"int\", \"double\" or \"string\", not 'float'"},
    {R"~(comm.var("a b", "int"))~",
     "error: case:1: comm.var: variable name 'a b' is empty or holds one of , ( ) = : or a blank"},
    {R"~(comm.var("a\0b", "int"))~",
     "error: case:1: comm.var: variable name 'a\\x00b' is empty or holds one of , ( ) = : or a blank"},
    {R"~(comm.var("n", "int", 2.5))~",
     "error: case:1: comm.var: n is an int: the value must be a whole number from -2147483648 to 2147483647"},
    {R"~(comm.var("n", "int", 2^31))~",
     "error: case:1: comm.var: n is an int: the value must be a whole number from -2147483648 to 2147483647"},
    {R"~(comm.var("n", "int", "7"))~", "error: case:1: comm.var: n is an int, not a string"},
    {R"~(comm.set("nothing", 1))~", "error: case:1: comm.set: no variable 'nothing'; declare it with comm.var first"},
    {R"~(comm.var("st", "double") comm.set("st", "x"))~", "error: case:1: comm.set: st is a double, not a string"},
    {R"~(comm.var("s", "string") comm.set("s", 5))~", "error: case:1: comm.set: s is a string, not an integer"},
    {R"~(comm.var("s", "string") comm.set("s"))~", "error: case:1: comm.set: s is a string, not nothing"},
};
INSTANTIATE_TEST_SUITE_P(Variables, CommFunction, ::testing::ValuesIn(VARIABLES));

// comm.run gives the code and a table of the variables the command set. Parentheses around the
// call keep just the code, and next(got) is nil when the table is empty. 313233343536373839 is
// "123456789" in hexadecimal, so CBF43926 agrees with the comm.crc row above, as 00F0 does for the
// bytes 00 FF 41. For comm.write on a channel only the type of the code is checked. Poll flags
// count from 1, so the 0.5 is flag 2.
const Case COMMANDS[] = {
    {R"~(comm.var("r", "string") local code, got = comm.run("CRC-32(313233343536373839,r)")
        return code, got.r, comm.get("r"))~",
     "0 CBF43926 CBF43926"},
    // Bytes above 127 and zero bytes go into the variable and reach the driver:
    // CHECKCRC1 over the text's characters gives the CRC of all three bytes.
    {R"~(comm.var("b", "string", "\0\255A") comm.var("r", "string") comm.var("st", "double")
        local code, got = comm.run("CHECKCRC1(b,1,5,r,st)") return code, got.r, got.st)~",
     "0 00F0 0.0"},
    {R"~(return (comm.run("FOO(1)")))~", "2"},
    {R"~(return (comm.run("no parentheses")))~", "4"},
    {R"~(local code, got = comm.run("FOO(1)") return next(got))~", "nil"},
    {R"~(comm.run("READ(x)\0SETPARAM(0=0)"))~",
     "error: case:1: comm.run: the command holds a zero byte, which would cut it short"},
    {R"~(comm.run(5))~", "error: case:1: comm.run: argument 1 must be a string, not an integer"},
    {R"~(return math.type(comm.write(1, "hi")))~", "integer"},
    {R"~(comm.write(3, "x"))~", "error: case:1: comm.write: argument 1 must be a whole number from 1 to 2"},
    {R"~(comm.write(1.5, "x"))~", "error: case:1: comm.write: argument 1 must be a whole number from 1 to 2"},
    {R"~(comm.write(1, "x", "float"))~",
     "error: case:1: comm.write: kind must be \"int\", \"double\" or \"string\", not 'float'"},
    {R"~(comm.write(1, {}))~", "error: case:1: comm.write: the value is a string, not a table"},
    {R"~(comm.write(1, "x", "int"))~", "error: case:1: comm.write: the value is an int, not a string"},
    {R"~(comm.write(2, "01\0"))~", "error: case:1: comm.write: the value holds a zero byte, which would cut it short"},
    {R"~(local got, code = comm.poll() return next(got), code)~", "nil 0"},
    {R"~(local got, code = comm.poll({}) return next(got), code)~", "nil 0"},
    {R"~(comm.poll(5))~", "error: case:1: comm.poll: the flags must be a table such as {1, 0}, not an integer"},
    {R"~(comm.poll({1, 0.5}))~", "error: case:1: comm.poll: flag 2 must be a whole number"},
};
INSTANTIATE_TEST_SUITE_P(Commands, CommFunction, ::testing::ValuesIn(COMMANDS));

// 0/0 is not a number and fails every comparison, so a test for "below 0 or above the limit" alone
// would let it through. The limit is one day: 24 * 60 * 60 * 1000 = 86400000 ms. comm.check goes
// by Lua's truth, where 0 is true and only nil and false are not. comm.echo returns the state
// before the call, and without an argument only asks: on, off, off, on. os.exit must end the chunk
// and not the test program, so it arrives here as the message "exit".
const Case TIME_AND_CHECKS[] = {
    {R"~(local a = comm.clock() comm.sleep(20) return comm.clock() - a >= 20, math.type(a))~", "true float"},
    {R"~(comm.sleep(0) return "slept")~", "slept"},
    {R"~(comm.sleep(-1))~", "error: case:1: comm.sleep: milliseconds must be from 0 to 86400000"},
    {R"~(comm.sleep(0/0))~", "error: case:1: comm.sleep: milliseconds must be from 0 to 86400000"},
    {R"~(comm.sleep("5"))~", "error: case:1: comm.sleep: argument 1 must be a number, not a string"},
    {R"~(return comm.check(1 == 1, "same"), comm.check(nil, "nothing"), comm.check(0))~", "true false true"},
    {R"~(comm.check())~", "error: case:1: comm.check: argument 1 (the condition) is missing"},
    {R"~(comm.check(true, 5))~", "error: case:1: comm.check: argument 2 must be a string, not an integer"},
    {R"~(comm.fail({}))~", "error: case:1: comm.fail: argument 1 must be a string, not a table"},
    {R"~(return comm.echo(false), comm.echo(), comm.echo(true), comm.echo())~", "true false false true"},
    {R"~(comm.echo(1))~", "error: case:1: comm.echo: argument 1 must be true or false, not an integer"},
    {R"~(os.exit(0))~", "error: exit"},
    {R"~(os.exit(256))~", "error: case:1: os.exit: argument 1 must be a whole number from 0 to 255"},
};
INSTANTIATE_TEST_SUITE_P(TimeAndChecks, CommFunction, ::testing::ValuesIn(TIME_AND_CHECKS));

TEST(CommChecks, AFailedCheckShowsItsLineAndTheScriptGoesOn) {
    ScriptBench bench;
    // The message of the second line holds a real line break once Lua has read it; the log must
    // write it as \n to keep one line for each failure. Without a message, the position takes its
    // place.
    EXPECT_EQ(bench.run("comm.check(true, 'fine')\ncomm.check(false, 'first\\nbad')\ncomm.fail()\n"
                        "comm.check(false)\nreturn 'went on'"),
              "went on");
    EXPECT_EQ(bench.checkLines.str(),
              "case:2: check failed: first\\nbad\n"
              "case:3: check failed: failed at case:3\n"
              "case:4: check failed: check at case:4\n");
    // The passed check printed nothing but is recorded all the same, hence four records and three
    // failures.
    ASSERT_EQ(bench.checks.records().size(), 4u);
    EXPECT_EQ(bench.checks.failedCount(), 3u);
    EXPECT_EQ(bench.checks.records()[0].where, "case:1");
}

// print joins its arguments as Lua's own does and takes the form of the
// output, so that a JSON or TAP reader meets only lines of its own.
TEST(CommChecks, PrintTakesTheFormOfTheOutput) {
    ScriptBench bench;
    EXPECT_EQ(bench.run("print('weight', 1.5, nil, true) return 'went on'"), "went on");
    // Tabs between the arguments, and nil and true as words, even though the nil lies in the
    // middle of the list.
    EXPECT_EQ(bench.checkLines.str(), "weight\t1.5\tnil\ttrue\n");

    // The same two-line text in each form. Text passes it as it is, Tap puts a # before both lines
    // so that neither reads as a result, and Json escapes the line break and the quotes to stay
    // one object on one line.
    const struct {
        comm_lua::CheckStyle style;
        const char* shown;
    } styles[] = {
        {comm_lua::CheckStyle::Text, "two\nlines \"q\"\n"},
        {comm_lua::CheckStyle::Tap, "# two\n# lines \"q\"\n"},
        {comm_lua::CheckStyle::Json, "{\"print\":\"two\\nlines \\\"q\\\"\"}\n"},
    };
    for (const auto& c : styles) {
        std::ostringstream out;
        comm_lua::CheckLog log(out, c.style);
        log.print("two\nlines \"q\"");
        EXPECT_EQ(out.str(), c.shown);
    }
}

TEST(CommChecks, EchoTurnsTheCommandLinesOffAndOn) {
    ScriptBench bench;
    // All three commands fail with code 2, which does not stop the script. Only the report of the
    // second is left out; the command lines return once echo is on again.
    bench.run("comm.run('FOO(1)') comm.echo(false) comm.run('FOO(2)') comm.echo(true) comm.run('FOO(3)')");
    EXPECT_EQ(bench.reports.str(), "FOO(1) -> 2 unknown keyword\nFOO(3) -> 2 unknown keyword\n");
}

TEST(CommChecks, AWriteTakesItsKindFromTheValueUnlessOneIsGiven) {
    ScriptBench bench;
    // The value decides the kind: 'hi' is a string and shown in quotes, 5 an int, 1.5 a double.
    // The last call names the kind itself, and its 7 is shown without a fraction.
    bench.run("comm.write(1, 'hi') comm.write(2, 5) comm.write(2, 1.5) comm.write(1, 7, 'double')");
    std::istringstream lines(bench.reports.str());
    std::vector<std::string> values;
    // Cut before the arrow, since the result of a write without a port is not what this test is
    // about.
    for (std::string line; std::getline(lines, line);) values.push_back(line.substr(0, line.find(" ->")));
    EXPECT_EQ(values, (std::vector<std::string>{"write channel 1 = \"hi\"", "write channel 2 = 5",
                                                "write channel 2 = 1.5", "write channel 1 = 7"}));
}

TEST(CommBytes, WhatTheDriverStoresReachesLuaUnchanged) {
    ScriptBench bench;
    // Declared first, so that the driver's call below finds a variable of this name.
    ASSERT_EQ(bench.run("comm.var('s', 'string')"), "");
    // The driver's own road into the variable.
    std::string stored("\0\x01\x80\xFF", 4);
    // The bytes are chosen to break a careless copy: a leading zero would make a C string empty,
    // and 80 and FF would not survive a text conversion. The length 4 given above keeps the zero
    // from ending the literal.
    ASSERT_EQ(bench.host.SetVarString("s", &stored), 0);
    EXPECT_EQ(bench.run("return comm.hex(comm.get('s'))"), "000180FF");
}

TEST(CommCrc, EveryCatalogueNameComputesThroughTheDriverAndLeavesNoVariable) {
    // One bench for all the names, so that a helper variable left behind by any of the calls is
    // still there to be counted at the end.
    ScriptBench bench;
    for (int i = 0; i < STD_CRC_COUNT; ++i) {
        const std::string name(IOCTRL_STR_STDCRC[i].GetString());
        // The same index picks the name and the engine, so both lists must keep the same order.
        // The engine runs over the nine characters directly, and the mask keeps the low 32 bits
        // for the comparison with what comes back through comm.crc.
        const uint64_t expected = comm::stdCrcEngine(i).Calc("123456789", 0, 9) & 0xFFFFFFFFu;
        EXPECT_EQ(bench.run("return comm.crc('" + name + "', '123456789')"), std::to_string(expected)) << name;
    }
    ASSERT_EQ(bench.host.all().size(), 1u);
    // The one variable left is the bench's own, the same that the table above reads as 42.
    EXPECT_EQ(bench.host.all()[0].name, "fixed");
}

// The byte helpers on a Lua state of their own, as a scripted simulated
// device has them: no comm table, and comm.crc from a device of its own.
TEST(ByteHelpersAlone, WorkOnAnyLuaStateWithACrcFromADeviceOfItsOwn) {
    std::string error;
    const auto driver = comm_host::DriverLibrary::load(COMM_LIBRARY_PATH, error);
    ASSERT_TRUE(driver) << error;
    // Stands between the driver it is made from and the Lua state that is handed its address.
    // Locals are destroyed in reverse, so the state closes first and the driver goes last.
    comm_lua::DeviceOfItsOwnCrc crc(*driver);
    ASSERT_TRUE(crc.ready());
    const comm_lua::LuaStatePtr state = comm_lua::newLuaState();
    lua_newtable(state.get());
    // -1 is the table just pushed, which receives the functions. lua_setglobal then takes it off
    // the stack under the name "bytes", which is why the chunk calls bytes.bytes.
    comm_lua::registerByteHelpers(state.get(), -1, &crc);
    lua_setglobal(state.get(), "bytes");
    const char* chunk =
        "return string.format('%s %X', bytes.hex(bytes.bytes('00ff')), bytes.crc('CRC-32', '123456789'))";
    // Either the result or the error message is on top of the stack afterwards, so the same
    // lua_tostring serves the failure text and the check below.
    ASSERT_EQ(luaL_dostring(state.get(), chunk), LUA_OK) << lua_tostring(state.get(), -1);
    EXPECT_STREQ(lua_tostring(state.get(), -1), "00FF CBF43926");

    const comm_lua::LuaStatePtr withoutCrc = comm_lua::newLuaState();
    lua_newtable(withoutCrc.get());
    // Without a source for CRCs the table gets no crc field at all, so a script can test for it
    // instead of running into an error.
    comm_lua::registerByteHelpers(withoutCrc.get(), -1, nullptr);
    lua_getfield(withoutCrc.get(), -1, "crc");
    EXPECT_TRUE(lua_isnil(withoutCrc.get(), -1));
}

}  // namespace
}  // namespace host_lua_tests
