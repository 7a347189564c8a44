// The order in which a command stores into the host's variables is visible
// to a host that reacts to each store (a script triggered by a change), so
// it is part of each command's behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Device.h"

namespace {

using testing_support::Device;

TEST(StoreOrder, StatusAndResultEachInTheirCommandsOrder) {
    struct Case {
        const char* command;
        const char* reply;  // null: none queued
        std::vector<std::string> stores;
    };
    const Case cases[] = {
        // SENDANDRECV alone stores its status first.
        {"SENDANDRECV(0102, t, c)", "AB", {"c", "t"}},
        {"READ(t, c)", "AB", {"t", "c"}},
        {"RecvDataByLength(0, 500, 2, t, c)", "AB", {"t", "c"}},
        {"RecvDataByStopChar(1, 500, 13, t, c)", "AB\r", {"t", "c"}},
        {"RecvDataByTime(1, 500, t, c)", "AB", {"t", "c"}},
        {"RecvDataByStopCharOrLength(1, 500, 8, 13, t, c)", "AB\r", {"t", "c"}},
        {"RecvDataByStartCharAndStopChar(1, 500, 2, 13, t, c)", "\x02" "AB\r", {"t", "c"}},
        {"RecvDataByStartStrAndStopStr(1, <, >, t, c)", "<AB>", {"t", "c"}},
        {"CheckSum(01 02, t, c)", nullptr, {"t", "c"}},
        {"CheckXor(01 02, t, c)", nullptr, {"t", "c"}},
        {"CHECKCRC1(313233, 0, 5, t, c)", nullptr, {"t", "c"}},
        {"UTF8TOASCII(E4B8AD, t, 0, c)", nullptr, {"t", "c"}},
        {"UTF8TOUNICODE(E4B8AD, t, 0, c)", nullptr, {"t", "c"}},
        {"ASCIITOUTF8(D6D0, t, 0, c)", nullptr, {"t", "c"}},
        {"UNICODETOUTF8(2D4E, t, 0, c)", nullptr, {"t", "c"}},
        {"FORMATUTF8(AB, t, 1, c)", nullptr, {"t", "c"}},
        {"HEXSTRTOSTR(4142, t, 0, c)", nullptr, {"t", "c"}},
    };
    for (const Case& c : cases) {
        Device dev({1, 2, 500, 13, 8, 2});  // end mode 2: READ and SENDANDRECV take what comes
        dev.host.stringVar("t", "old").doubleVar("c", 99);
        if (c.reply != nullptr) dev.port.queue(testing_support::ReadReply{c.reply, {}, 0, {}});
        dev.run(c.command);
        std::vector<std::string> names;
        for (const testing_support::Store& s : dev.host.stores) names.push_back(s.name);
        EXPECT_EQ(names, c.stores) << c.command;
        EXPECT_EQ(dev.host.getDouble("c"), 0.0) << c.command << ": a success";
    }
}

}  // namespace
