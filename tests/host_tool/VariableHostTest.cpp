/*
 * Tests the table of variables from both of its sides: the IDevHost interface, through which a
 * driver reads and stores by name, and the VariableHost calls that declare variables, start a
 * recording and report what was stored. The interface calls return 0 for success and something
 * else for a refusal. beginRecording() comes before the stores and deliveries a test wants to see,
 * and empties the list of stored variables.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tool/VariableHost.h"

namespace comm_host {
namespace {

// A bad text is reported without stopping the test, because the fatal ASSERT macros cannot be used
// in a function that returns a value.
NamedValue declared(const std::string& text) {
    NamedValue v;
    std::string error;
    EXPECT_TRUE(parseVariableDeclaration(text, v, error)) << error;
    return v;
}

// Gives each test a fresh host with one variable of each type. driverView() shows that same host
// through the interface, so a store made there can be checked on the host directly.
class VariableHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.declare(declared("n:int=5"));
        host.declare(declared("d:double=2.5"));
        host.declare(declared("s:string=abc"));
    }
    VariableHost host;
    IDevHost& driverView() { return host; }
};

TEST_F(VariableHostTest, UnknownNamesStayLiteralsAndReadsFollowTheType) {
    IDevHost& h = driverView();
    // Preset to a value no lookup of a declared variable gives, so that a failed lookup that wrote
    // to it would show.
    DATATYPE type = static_cast<DATATYPE>(DATATYPE_UNKNOWN);
    EXPECT_NE(h.GetVarType("0102", &type), 0);
    EXPECT_EQ(type, DATATYPE_UNKNOWN);  // the preset stays
    EXPECT_EQ(h.GetVarType("d", &type), 0);
    EXPECT_EQ(type, DATATYPE_DOUBLE);

    int i = 0;
    double d = 0;
    std::string s;
    EXPECT_EQ(h.GetVarInt("n", &i), 0);
    EXPECT_EQ(i, 5);
    // An int may be read as a double, 5 giving 5.0, while text and numbers are not converted into
    // each other in either direction.
    EXPECT_EQ(h.GetVarDouble("n", &d), 0);
    EXPECT_EQ(d, 5.0);
    EXPECT_EQ(h.GetVarString("s", &s), 0);
    EXPECT_EQ(s, "abc");
    EXPECT_NE(h.GetVarString("n", &s), 0);
    EXPECT_NE(h.GetVarInt("s", &i), 0);
}

TEST_F(VariableHostTest, StoresAreRecordedOnceInFirstStoreOrderWithTheirLastValue) {
    IDevHost& h = driverView();
    host.beginRecording();
    std::string reply = "0102";
    EXPECT_EQ(h.SetVarDouble("d", -4), 0);
    EXPECT_EQ(h.SetVarString("s", &reply), 0);
    EXPECT_EQ(h.SetVarDouble("d", 0), 0);
    EXPECT_EQ(h.SetVarDouble("n", 2.6), 0);  // an int variable takes the rounded value
    EXPECT_NE(h.SetVarDouble("s", 1), 0);    // refused: not recorded, not changed
    EXPECT_NE(h.SetVarString("n", &reply), 0);
    EXPECT_NE(h.SetVarInt("nothing", 1), 0);

    // Six successful or refused stores follow the first to "d", yet three entries remain: "d"
    // keeps its first place with the later value 0, "s" follows, and "n" holds 3, rounded from
    // 2.6.
    const std::vector<NamedValue> stored = host.stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].name, "d");
    EXPECT_EQ(stored[0].value.doubleValue, 0.0);
    EXPECT_EQ(stored[1].name, "s");
    EXPECT_EQ(stored[1].value.stringValue, "0102");
    EXPECT_EQ(stored[2].name, "n");
    EXPECT_EQ(stored[2].value.intValue, 3);

    host.beginRecording();
    EXPECT_TRUE(host.stored().empty());
}

TEST_F(VariableHostTest, TwoTextChannelsTakeDeliveries) {
    IDevHost& h = driverView();
    int type = 0;
    EXPECT_EQ(h.GetChannelType(0, &type), 0);
    EXPECT_EQ(type, DATATYPE_STRING);
    EXPECT_EQ(h.GetChannelType(1, &type), 0);
    EXPECT_NE(h.GetChannelType(2, &type), 0);

    // Deliveries are kept in the order of the calls, not of the channel numbers: channel 1 comes
    // first here. A double handed to a text channel is recorded as a double.
    host.beginRecording();
    std::string text = "0102";
    h.SetChannelString(1, &text);
    h.SetChannelDouble(0, 0.0);
    ASSERT_EQ(host.deliveries().size(), 2u);
    EXPECT_EQ(host.deliveries()[0].channelIndex, 1);
    EXPECT_EQ(host.deliveries()[0].value.stringValue, "0102");
    EXPECT_EQ(host.deliveries()[1].value.type, DATATYPE_DOUBLE);
}

// The session borrows the stored values for its report instead of copying a
// reply that may be a megabyte: what it borrows is what stored() copies, and
// what it gives back, in any order, is in the variables again.
TEST_F(VariableHostTest, LentValuesAreTheStoredOnesAndComeBackWhole) {
    IDevHost& h = driverView();
    host.declare(declared("t:string"));
    host.beginRecording();
    std::string reply(100000, 'x');
    reply += "end";
    std::string small = "0102";
    EXPECT_EQ(h.SetVarString("s", &reply), 0);
    EXPECT_EQ(h.SetVarInt("n", -4), 0);
    EXPECT_EQ(h.SetVarString("t", &small), 0);
    EXPECT_EQ(h.SetVarString("s", &reply), 0);  // stored twice, recorded once
    // Copied before lending, as the measure for both what is lent and what is there after the
    // return. The order is s, n, t.
    const std::vector<NamedValue> copied = host.stored();

    std::vector<NamedValue> lent = host.lendStored();
    ASSERT_EQ(lent.size(), copied.size());
    for (size_t i = 0; i < lent.size(); ++i) {
        EXPECT_EQ(lent[i].name, copied[i].name);
        EXPECT_EQ(lent[i].value.type, copied[i].value.type);
        EXPECT_EQ(lent[i].value.intValue, copied[i].value.intValue);
        EXPECT_EQ(lent[i].value.stringValue, copied[i].value.stringValue);
    }
    // After the swap the order is t, n, s, so values put back by position would land in the wrong
    // variables; they have to go back by name.
    std::swap(lent[0], lent[2]);  // the session puts them in the order the command names them
    host.giveBack(lent);
    EXPECT_EQ(host.find("s")->stringValue, reply);
    EXPECT_EQ(host.find("t")->stringValue, "0102");
    EXPECT_EQ(host.find("n")->intValue, -4);
    // The reordered loan must not change the record: stored() still lists s, n, t.
    const std::vector<NamedValue> again = host.stored();
    ASSERT_EQ(again.size(), copied.size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].value.stringValue, copied[i].value.stringValue);

    host.forget("t");  // a forgotten variable is no longer among the stored
    ASSERT_EQ(host.stored().size(), 2u);
    EXPECT_EQ(host.stored()[1].name, "n");
}

}  // namespace
}  // namespace comm_host
