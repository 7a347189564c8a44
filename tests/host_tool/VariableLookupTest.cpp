// The driver looks up every argument of every command by name. A table of
// a handful of variables is searched one name after the other, a larger
// one by its tree: both must find exactly the declared name, whatever
// names share its first bytes, and follow every declaration and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/VariableHost.h"

namespace comm_host {
namespace {

NamedValue variable(const std::string& name, DATATYPE type) {
    NamedValue v;
    v.name = name;
    v.value.type = type;
    return v;
}

// Whether the driver sees `name` as a variable.
bool known(IDevHost& host, const char* name) {
    DATATYPE type = static_cast<DATATYPE>(DATATYPE_UNKNOWN);
    return host.GetVarType(name, &type) == 0;
}

TEST(VariableLookup, OnlyTheDeclaredNameIsFoundInASmallTableAndInALargeOne) {
    for (size_t extra : {0u, 30u}) {
        SCOPED_TRACE(extra == 0 ? "a handful" : "many");
        VariableHost host;
        IDevHost& driver = host;
        for (const char* name : {"a", "ab", "abd", "b", "st", "1"}) host.declare(variable(name, DATATYPE_INT));
        for (size_t i = 0; i < extra; ++i) host.declare(variable("v" + std::to_string(i), DATATYPE_DOUBLE));
        for (const char* name : {"a", "ab", "abd", "b", "st", "1"}) EXPECT_TRUE(known(driver, name)) << name;
        for (const char* name : {"", "abc", "abdx", "A", "s", "st ", "10", "0102", "313233343536373839"})
            EXPECT_FALSE(known(driver, name)) << name;
        EXPECT_FALSE(known(driver, nullptr));

        host.beginRecording();
        EXPECT_EQ(driver.SetVarInt("ab", 7), 0);
        EXPECT_NE(driver.SetVarInt("abc", 8), 0);
        ASSERT_EQ(host.stored().size(), 1u);
        EXPECT_EQ(host.stored()[0].name, "ab");
        EXPECT_EQ(host.find("ab")->intValue, 7);
        EXPECT_EQ(host.find("a")->intValue, 0);
        int value = 0;
        EXPECT_EQ(driver.GetVarInt("ab", &value), 0);
        EXPECT_EQ(value, 7);
    }
}

TEST(VariableLookup, DeclaringAndForgettingAcrossTheHandfulKeepsEveryNameFound) {
    VariableHost host;
    IDevHost& driver = host;
    std::vector<std::string> names;
    // Up past the handful one by one, then down again.
    for (int i = 0; i < 20; ++i) {
        names.push_back("n" + std::to_string(i));
        host.declare(variable(names.back(), DATATYPE_INT));
        for (const std::string& n : names) ASSERT_TRUE(known(driver, n.c_str())) << n << " of " << names.size();
        ASSERT_FALSE(known(driver, "n20"));
    }
    host.declare(variable("n3", DATATYPE_INT));  // again: no new entry
    while (!names.empty()) {
        host.forget(names.front());
        EXPECT_FALSE(known(driver, names.front().c_str())) << names.front();
        names.erase(names.begin());
        for (const std::string& n : names) ASSERT_TRUE(known(driver, n.c_str())) << n << " of " << names.size();
    }
}

}  // namespace
}  // namespace comm_host
