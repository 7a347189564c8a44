// The line a session writes for a command line, text and JSON, as the
// variables a command stores, their order, its statuses and its result
// vary: a device that stores what each case says, in the order it says, so
// that the session's ordering, status reading and formatting are seen
// apart from any driver's.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Values.h"
#include "tool/Output.h"
#include "tool/Session.h"
#include "tool/TextUtil.h"
#include "tool/VariableHost.h"

namespace comm_host {
namespace {

struct Store {
    std::string name;
    Value value;
};

// Stores what the case gives, in its order, and returns its result.
class StoringDevice final : public IDeviceCtrl {
public:
    explicit StoringDevice(IDevHost& host) : host_(host) {}
    int InitDevice(const unsigned char*, int) override { return 0; }
    int CleanupDevice() override { return 0; }
    int CollectDevData(const int*, int) override { return 0; }
    int DevIOCtrl(const char*) override {
        for (Store& s : stores) {
            switch (s.value.type) {
                case DATATYPE_INT:
                    host_.SetVarInt(s.name.c_str(), s.value.intValue);
                    break;
                case DATATYPE_DOUBLE:
                    host_.SetVarDouble(s.name.c_str(), s.value.doubleValue);
                    break;
                case DATATYPE_STRING:
                    host_.SetVarString(s.name.c_str(), &s.value.stringValue);
                    break;
            }
        }
        return result;
    }
    int WriteChannel(int, DATATYPE, void*) override { return 0; }
    int UpdataCommunication(ICommunication*) override { return 0; }
    int ChannelRefChange(const int*, int) override { return 0; }

    std::vector<Store> stores;
    int result = 0;

private:
    IDevHost& host_;
};

NamedValue declared(const std::string& name, Value value) { return {name, std::move(value)}; }

// The variables every case may store.
void declareAll(VariableHost& host) {
    for (const char* name : {"r", "reply", "crc", "a", "b", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"})
        host.declare(declared(name, text("")));
    for (const char* name : {"n", "v1", "v2", "v3", "v5", "v6", "v7", "v8", "v9"})
        host.declare(declared(name, integer(0)));
    for (const char* name : {"st", "x", "v4"}) host.declare(declared(name, number(0)));
}

struct LineCase {
    const char* line;
    std::vector<Store> stores;  // as the device stores them
    int result;
    const char* text;
    const char* textInColour;
    const char* json;  // without the time
};

std::vector<Store> nineChecks() {
    // A chain runs from its last command to its first.
    std::vector<Store> s;
    for (int i = 9; i >= 1; --i) {
        s.push_back({"c" + std::to_string(i), text(std::string("C") + static_cast<char>('0' + i))});
        const std::string status = "v" + std::to_string(i);
        s.push_back({status, i == 4 ? number(-2) : integer(0)});
    }
    return s;
}

const std::vector<LineCase>& cases() {
    static const std::vector<LineCase> all = {
        {"CHECKCRC1(313233343536373839,0,5,r,st)", {{"r", text("4B37")}, {"st", number(0)}}, 0,
         "CHECKCRC1(313233343536373839,0,5,r,st) -> 0   r=\"4B37\"  st=0",
         "CHECKCRC1(313233343536373839,0,5,r,st) -> 0   r=\"4B37\"  st=0",
         R"j({"command":"CHECKCRC1(313233343536373839,0,5,r,st)","result":0,"meaning":"done","ok":true,"changed":{"r":"4B37","st":0.0},"negative_status":[])j"},
        // Stored the other way round: shown as named.
        {"SENDANDRECV(0102,reply,st)", {{"st", number(-4)}, {"reply", text("")}}, 0,
         "SENDANDRECV(0102,reply,st) -> 0   reply=\"\"  st=-4 no reply",
         "SENDANDRECV(0102,reply,st) -> 0   reply=\"\"  \033[1;31mst=-4 no reply\033[0m",
         R"j({"command":"SENDANDRECV(0102,reply,st)","result":0,"meaning":"done","ok":false,"changed":{"reply":"","st":-4.0},"status_meaning":{"st":"no reply"},"negative_status":["st"])j"},
        {"WRITE(123,st)", {{"st", number(-2)}}, 2, "WRITE(123,st) -> 2 not hexadecimal   st=-2 not hexadecimal",
         "WRITE(123,st) -> \033[1;31m2 not hexadecimal\033[0m   \033[1;31mst=-2 not hexadecimal\033[0m",
         R"j({"command":"WRITE(123,st)","result":2,"meaning":"not hexadecimal","ok":false,"changed":{"st":-2.0},"status_meaning":{"st":"not hexadecimal"},"negative_status":["st"])j"},
        {"FOO(1)", {}, 2, "FOO(1) -> 2 unknown keyword", "FOO(1) -> \033[1;31m2 unknown keyword\033[0m",
         R"j({"command":"FOO(1)","result":2,"meaning":"unknown keyword","ok":false,"changed":{},"negative_status":[])j"},
        {"READ(r)", {{"r", text("0506")}}, 0, "READ(r) -> 0   r=\"0506\"", "READ(r) -> 0   r=\"0506\"",
         R"j({"command":"READ(r)","result":0,"meaning":"done","ok":true,"changed":{"r":"0506"},"negative_status":[])j"},
        // A status of an int variable, and a negative number that is no status.
        {"READ(r,n)", {{"r", text("")}, {"n", integer(-4)}}, 0, "READ(r,n) -> 0   r=\"\"  n=-4 no reply",
         "READ(r,n) -> 0   r=\"\"  \033[1;31mn=-4 no reply\033[0m",
         R"j({"command":"READ(r,n)","result":0,"meaning":"done","ok":false,"changed":{"r":"","n":-4},"status_meaning":{"n":"no reply"},"negative_status":["n"])j"},
        {"HSTR2FLOAT(C1200000,x)", {{"x", number(-2.5)}}, 0, "HSTR2FLOAT(C1200000,x) -> 0   x=-2.5",
         "HSTR2FLOAT(C1200000,x) -> 0   x=-2.5",
         R"j({"command":"HSTR2FLOAT(C1200000,x)","result":0,"meaning":"done","ok":true,"changed":{"x":-2.5},"negative_status":[])j"},
        // The status names a string variable: nothing to read there.
        {"CHECKCRC1(313233,0,5,st2,r)", {}, 0, "CHECKCRC1(313233,0,5,st2,r) -> 0",
         "CHECKCRC1(313233,0,5,st2,r) -> 0",
         R"j({"command":"CHECKCRC1(313233,0,5,st2,r)","result":0,"meaning":"done","ok":true,"changed":{},"negative_status":[])j"},
        {"HEXSTRTOSTR(410D0A02FF22,r,0,st)", {{"r", text("A\r\n\x02\xFF\"")}, {"st", number(0)}}, 0,
         "HEXSTRTOSTR(410D0A02FF22,r,0,st) -> 0   r=\"A\\r\\n\\x02\\xFF\\\"\"  st=0",
         "HEXSTRTOSTR(410D0A02FF22,r,0,st) -> 0   r=\"A\\r\\n\\x02\\xFF\\\"\"  st=0",
         "{\"command\":\"HEXSTRTOSTR(410D0A02FF22,r,0,st)\",\"result\":0,\"meaning\":\"done\",\"ok\":true,\"changed\":{"
         "\"r\":\"A\\r\\n\\u0002\xEF\xBF\xBD\\\"\",\"st\":0.0},\"negative_status\":[],\"hex\":{\"r\":\"410D0A02FF22\"}"},
        // Blanks around the arguments, and a command echoed with a control byte.
        {"  CHECKCRC1(313233, 0 , 5 , r , st )  ", {{"st", number(0)}}, 0, "CHECKCRC1(313233, 0 , 5 , r , st ) -> 0   st=0",
         "CHECKCRC1(313233, 0 , 5 , r , st ) -> 0   st=0",
         R"j({"command":"CHECKCRC1(313233, 0 , 5 , r , st )","result":0,"meaning":"done","ok":true,"changed":{"st":0.0},"negative_status":[])j"},
        {"CHECKCRC1(31\t32,0,5,r,st)", {{"r", text("")}, {"st", number(-2)}}, 0,
         "CHECKCRC1(31\\t32,0,5,r,st) -> 0   r=\"\"  st=-2 bad arguments or data",
         "CHECKCRC1(31\\t32,0,5,r,st) -> 0   r=\"\"  \033[1;31mst=-2 bad arguments or data\033[0m",
         R"j({"command":"CHECKCRC1(31\t32,0,5,r,st)","result":0,"meaning":"done","ok":false,"changed":{"r":"","st":-2.0},"status_meaning":{"st":"bad arguments or data"},"negative_status":["st"])j"},
        // Chains: stored from the last command to the first, shown as named;
        // a status named by two keywords takes the first one's meaning.
        {"CHECKCRC1(313233,0,5,r,st)CHECKCRC1(3132,0,5,crc,n)",
         {{"crc", text("F595")}, {"n", integer(0)}, {"r", text("7A75")}, {"st", number(0)}}, 0,
         "CHECKCRC1(313233,0,5,r,st)CHECKCRC1(3132,0,5,crc,n) -> 0   r=\"7A75\"  st=0  crc=\"F595\"  n=0",
         "CHECKCRC1(313233,0,5,r,st)CHECKCRC1(3132,0,5,crc,n) -> 0   r=\"7A75\"  st=0  crc=\"F595\"  n=0",
         R"j({"command":"CHECKCRC1(313233,0,5,r,st)CHECKCRC1(3132,0,5,crc,n)","result":0,"meaning":"done","ok":true,"changed":{"r":"7A75","st":0.0,"crc":"F595","n":0},"negative_status":[])j"},
        {"WRITE(123,st)READ(r,st)", {{"r", text("")}, {"st", number(-4)}, {"st", number(-2)}}, 2,
         "WRITE(123,st)READ(r,st) -> 2 not hexadecimal   st=-2 not hexadecimal  r=\"\"",
         "WRITE(123,st)READ(r,st) -> \033[1;31m2 not hexadecimal\033[0m   \033[1;31mst=-2 not hexadecimal\033[0m  r=\"\"",
         R"j({"command":"WRITE(123,st)READ(r,st)","result":2,"meaning":"not hexadecimal","ok":false,"changed":{"st":-2.0,"r":""},"status_meaning":{"st":"not hexadecimal"},"negative_status":["st"])j"},
        {"READ(r,st)WRITE(123,st)", {{"st", number(-2)}, {"r", text("")}, {"st", number(-4)}}, 0,
         "READ(r,st)WRITE(123,st) -> 0   r=\"\"  st=-4 no reply",
         "READ(r,st)WRITE(123,st) -> 0   r=\"\"  \033[1;31mst=-4 no reply\033[0m",
         R"j({"command":"READ(r,st)WRITE(123,st)","result":0,"meaning":"done","ok":false,"changed":{"r":"","st":-4.0},"status_meaning":{"st":"no reply"},"negative_status":["st"])j"},
        // A variable the string does not name comes after those it names.
        {"READ(a)", {{"b", text("x")}, {"a", text("y")}}, 0, "READ(a) -> 0   a=\"y\"  b=\"x\"",
         "READ(a) -> 0   a=\"y\"  b=\"x\"",
         R"j({"command":"READ(a)","result":0,"meaning":"done","ok":true,"changed":{"a":"y","b":"x"},"negative_status":[])j"},
        // Text after the last command.
        {"READ(r,st) trailing", {{"r", text("0102")}, {"st", number(0)}}, 0,
         "READ(r,st) trailing -> 0   r=\"0102\"  st=0", "READ(r,st) trailing -> 0   r=\"0102\"  st=0",
         R"j({"command":"READ(r,st) trailing","result":0,"meaning":"done","ok":true,"changed":{"r":"0102","st":0.0},"negative_status":[])j"},
        // More stores than a handful.
        {"CHECKCRC1(31,0,5,c1,v1)CHECKCRC1(32,0,5,c2,v2)CHECKCRC1(33,0,5,c3,v3)CHECKCRC1(zz,0,5,c4,v4)"
         "CHECKCRC1(35,0,5,c5,v5)CHECKCRC1(36,0,5,c6,v6)CHECKCRC1(37,0,5,c7,v7)CHECKCRC1(38,0,5,c8,v8)"
         "CHECKCRC1(39,0,5,c9,v9)",
         nineChecks(), 0,
         "CHECKCRC1(31,0,5,c1,v1)CHECKCRC1(32,0,5,c2,v2)CHECKCRC1(33,0,5,c3,v3)CHECKCRC1(zz,0,5,c4,v4)"
         "CHECKCRC1(35,0,5,c5,v5)CHECKCRC1(36,0,5,c6,v6)CHECKCRC1(37,0,5,c7,v7)CHECKCRC1(38,0,5,c8,v8)"
         "CHECKCRC1(39,0,5,c9,v9) -> 0   c1=\"C1\"  v1=0  c2=\"C2\"  v2=0  c3=\"C3\"  v3=0  c4=\"C4\"  v4=-2 bad "
         "arguments or data  c5=\"C5\"  v5=0  c6=\"C6\"  v6=0  c7=\"C7\"  v7=0  c8=\"C8\"  v8=0  c9=\"C9\"  v9=0",
         "CHECKCRC1(31,0,5,c1,v1)CHECKCRC1(32,0,5,c2,v2)CHECKCRC1(33,0,5,c3,v3)CHECKCRC1(zz,0,5,c4,v4)"
         "CHECKCRC1(35,0,5,c5,v5)CHECKCRC1(36,0,5,c6,v6)CHECKCRC1(37,0,5,c7,v7)CHECKCRC1(38,0,5,c8,v8)"
         "CHECKCRC1(39,0,5,c9,v9) -> 0   c1=\"C1\"  v1=0  c2=\"C2\"  v2=0  c3=\"C3\"  v3=0  c4=\"C4\"  \033[1;31mv4=-2 bad "
         "arguments or data\033[0m  c5=\"C5\"  v5=0  c6=\"C6\"  v6=0  c7=\"C7\"  v7=0  c8=\"C8\"  v8=0  c9=\"C9\"  v9=0",
         R"j({"command":"CHECKCRC1(31,0,5,c1,v1)CHECKCRC1(32,0,5,c2,v2)CHECKCRC1(33,0,5,c3,v3)CHECKCRC1(zz,0,5,c4,v4)CHECKCRC1(35,0,5,c5,v5)CHECKCRC1(36,0,5,c6,v6)CHECKCRC1(37,0,5,c7,v7)CHECKCRC1(38,0,5,c8,v8)CHECKCRC1(39,0,5,c9,v9)","result":0,"meaning":"done","ok":false,"changed":{"c1":"C1","v1":0,"c2":"C2","v2":0,"c3":"C3","v3":0,"c4":"C4","v4":-2.0,"c5":"C5","v5":0,"c6":"C6","v6":0,"c7":"C7","v7":0,"c8":"C8","v8":0,"c9":"C9","v9":0},"status_meaning":{"v4":"bad arguments or data"},"negative_status":["v4"])j"},
    };
    return all;
}

// The line without its time, which no two runs share.
std::string withoutTime(const std::string& line) {
    return std::regex_replace(line, std::regex(R"(,"elapsed_ms":[^}]*\}$)"), "");
}

// A host with every variable of the cases declared, the device on it, and
// what a session writes.
struct Workbench {
    VariableHost host;
    StoringDevice device{host};
    std::ostringstream out;
    Workbench() { declareAll(host); }
    void take(const LineCase& c) {
        device.stores = c.stores;
        device.result = c.result;
    }
    // What was written, without the line's end.
    std::string written() const {
        std::string line = out.str();
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
};

struct Run {
    bool json;
    bool colour;
    bool lint;
};

std::string lineOf(const LineCase& c, Run run) {
    Workbench bench;
    bench.take(c);
    Session session(bench.device, bench.host, bench.out, ReportStyle{run.json, run.colour, false});
    session.setLintEachLine(run.lint);
    session.runLine(c.line);
    return run.json ? withoutTime(bench.written()) : bench.written();
}

TEST(SessionLine, EachOutcomeGivesItsTextAndJsonLineWithOrWithoutTheLinter) {
    for (const LineCase& c : cases())
        for (bool lint : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + (lint ? " (linted)" : ""));
            EXPECT_EQ(lineOf(c, {false, false, lint}), c.text);
            EXPECT_EQ(lineOf(c, {false, true, lint}), c.textInColour);
            EXPECT_EQ(lineOf(c, {true, false, lint}), c.json);
        }
}

// The lines of a script follow one another in one session, each showing
// only what it stored, whatever the line before stored.
TEST(SessionLine, LinesInTurnEachShowWhatTheyStored) {
    Workbench bench;
    Session session(bench.device, bench.host, bench.out, ReportStyle{});
    session.setLintEachLine(true);
    std::string expected;
    for (int round = 0; round < 2; ++round)
        for (const LineCase& c : cases()) {
            bench.take(c);
            session.runLine(c.line);
            expected += std::string(c.text) + "\n";
        }
    EXPECT_EQ(bench.out.str(), expected);
    EXPECT_TRUE(session.anyFailed());
    // A value shown is back in its variable afterwards.
    ASSERT_NE(bench.host.find("c9"), nullptr);
    EXPECT_EQ(bench.host.find("c9")->stringValue, "C9");
    EXPECT_EQ(bench.host.find("r")->stringValue, "0102");
}

// runCommand hands the outcome back with the values in the same order.
TEST(SessionLine, AnOutcomeHandedBackHoldsTheValuesAsTheLineShowsThem) {
    for (const LineCase& c : cases()) {
        SCOPED_TRACE(c.line);
        Workbench bench;
        bench.take(c);
        Session session(bench.device, bench.host, bench.out, ReportStyle{});
        const Outcome outcome = session.runCommand(trimmed(c.line));
        EXPECT_EQ(bench.written(), c.text);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(formatText(outcome, false), c.text);
    }
}

}  // namespace
}  // namespace comm_host
