#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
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


// The cut as the rules put it, with the library's search: the first item
// untrimmed, then the rest trimmed at both ends after every cut.
std::vector<std::pair<size_t, size_t>> modelCut(const std::string& text, const std::string& sep) {
    std::vector<std::pair<size_t, size_t>> items;  // (offset, length)
    size_t hit = sep.empty() ? std::string::npos : text.find(sep);
    if (hit == std::string::npos) return {{0, text.size()}};
    size_t begin = 0, end = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (hit != std::string::npos) {
        items.emplace_back(begin, hit - begin);
        begin = hit + sep.size();
        while (begin < end && blank(text[begin])) ++begin;
        while (end > begin && blank(text[end - 1])) --end;
        hit = text.substr(0, end).find(sep, begin);
    }
    items.emplace_back(begin, end - begin);
    return items;
}

// Every item, where it starts as well as what it holds, against the model:
// texts of separators, blanks of every kind and letters, from a few
// characters to well past the length up to which a rest is cut character by
// character, with one-character separators (a blank among them) and longer.
TEST(SplitArgs, ItemsAndTheirPlacesAreThoseOfTheRules) {
    const char alphabet[] = {',', ' ', '\t', '\r', '\n', 'a', 'b', ';', ','};
    unsigned state = 12345;
    for (int round = 0; round < 20000; ++round) {
        state = state * 1103515245u + 12345u;
        const size_t length = (state >> 8) % 150;
        std::string text;
        for (size_t k = 0; k < length; ++k) {
            state = state * 1103515245u + 12345u;
            text += alphabet[(state >> 16) % sizeof alphabet];
        }
        for (const char* sep : {",", " ", ";", ", ", "ab"}) {
            const comm::ArgItems cut = comm::splitArgs(text, sep);
            std::vector<std::pair<size_t, size_t>> got;
            for (std::string_view item : cut) got.emplace_back(static_cast<size_t>(item.data() - text.data()), item.size());
            ASSERT_EQ(got, modelCut(text, sep)) << '"' << text << "\" at \"" << sep << '"';
        }
    }
}

}  // namespace
