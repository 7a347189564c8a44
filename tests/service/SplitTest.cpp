#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/Split.h"

namespace {

// Splits with a literal separator and with a CString one; both must agree.
std::vector<std::string> split(const std::string& text, const char* separator, std::string* rest = nullptr) {
    CString t(text.c_str());
    std::vector<std::string> out;
    for (const CString& item : CDevServer::SplitCString(t, separator)) out.emplace_back(item.GetString());
    CString again(text.c_str());
    CString sep(separator);
    std::vector<std::string> viaCString;
    for (const CString& item : CDevServer::SplitCString(again, sep)) viaCString.emplace_back(item.GetString());
    EXPECT_EQ(viaCString, out) << "separator given as a CString";
    EXPECT_STREQ(again.GetString(), t.GetString());
    if (rest != nullptr) *rest = t.GetString();
    return out;
}

TEST(SplitCString, KeepsTheBlanksTheRulesKeep) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a , b ,c ", ",", {"a ", "b ", "c"}},
        {"", ",", {""}},
        {"a,,b", ",", {"a", "", "b"}},
        {"  one  ", ",", {"  one  "}},  // no separator: one untrimmed item
        {" a, b", ",", {" a", "b"}},
        {"a,", ",", {"a", ""}},
        {"01 02  03 ", " ", {"01", "02", "03"}},
        {"a, ,", ",", {"a", "", ""}},
        {"x", "", {"x"}},
        {"aXXXb", "XX", {"a", "Xb"}},  // occurrences do not overlap
        {"a; ;b;", "; ", {"a", ";b;"}},  // trimming can swallow a separator's blank
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, c.separator), c.items) << '"' << c.text << '"';
}

TEST(SplitCString, LeavesTheLastItemInTheText) {
    std::string rest;
    split("a, b ,c ", ",", &rest);
    EXPECT_EQ(rest, "c");
    split(" lone ", ",", &rest);
    EXPECT_EQ(rest, " lone ");
}

TEST(SplitCString, HundredThousandItems) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::to_string(i) + ",";
    const auto items = split(text, ",");
    ASSERT_EQ(items.size(), 100001u);
    EXPECT_EQ(items[99999], "99999");
    EXPECT_EQ(items.back(), "");
}

TEST(SvrGetCmdStr, CutsAtTheFirstSeparatorOnly) {
    CString text(" a = b=c "), left("L"), right("R");
    EXPECT_EQ(CDevServer::SvrGetCmdStr(text, "=", left, right), 1);
    EXPECT_STREQ(left.GetString(), "a");
    EXPECT_STREQ(right.GetString(), "b=c");
    // The right part may be the text itself.
    CString same("k=v");
    EXPECT_EQ(CDevServer::SvrGetCmdStr(same, "=", left, same), 1);
    EXPECT_STREQ(left.GetString(), "k");
    EXPECT_STREQ(same.GetString(), "v");
    CString none("abc");
    left = "L";
    EXPECT_EQ(CDevServer::SvrGetCmdStr(none, "=", left, right), 0);
    EXPECT_STREQ(left.GetString(), "L");
    // A separator given as a CString, several characters long, or empty.
    CString pair("x := 1 := 2"), assign(":="), empty;
    EXPECT_EQ(CDevServer::SvrGetCmdStr(pair, assign, left, right), 1);
    EXPECT_STREQ(left.GetString(), "x");
    EXPECT_STREQ(right.GetString(), "1 := 2");
    EXPECT_EQ(CDevServer::SvrGetCmdStr(pair, empty, left, right), 0);
    EXPECT_EQ(CDevServer::SvrGetCmdStr(pair, "", left, right), 0);
    EXPECT_STREQ(left.GetString(), "x");
}

}  // namespace
