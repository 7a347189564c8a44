#include <gtest/gtest.h>

#include <strings.h>

#include <cctype>
#include <string>
#include <vector>

#include "command/Interpreter.h"
#include "command/InterpreterTesting.h"
#include "checks/CrcCatalogue.h"
#include "command/Keywords.h"
#include "tests/support/Device.h"
#include "frame/DevCtrlTesting.h"

namespace {

using testing_support::Device;

// Records every command the interpreter runs and answers with a code taken
// from the argument text ("-5" -> -5), so a test sees order and result.
struct Recorder {
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    static int run(QOLT_DATA&, const CString& name, CString& args) {
        log().push_back(std::string(name.GetString()) + "(" + args.GetString() + ")");
        if (std::string(name.GetString()) == "BAD") return RESULT_UNKNOWN_KEYWORD;
        return std::atoi(args.GetString());
    }
};

class Interpreter : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::log().clear();
        setKeywordRunnerForTesting(&Recorder::run);
    }
    void TearDown() override { setKeywordRunnerForTesting(nullptr); }

    int interpret(const std::string& command) {
        CString text(command.c_str());
        return CDevBas::mfDevIOCtrl(dev.data(), text, DevCtrlTesting::values(*dev.ctrl), DevCtrlTesting::strings(*dev.ctrl));
    }
    Device dev;
};

TEST_F(Interpreter, CutsNameArgsAndRest) {
    struct Case {
        const char* command;
        int code;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"", RESULT_NO_PARENTHESES, {}},
        {"READ", RESULT_NO_PARENTHESES, {}},
        {"READ(x", RESULT_NO_PARENTHESES, {}},
        {"read(7)", 7, {"READ(7)"}},
        {" \tRead (x) ", 0, {"READ(x)"}},  // rest " " holds no command: dropped -4
        {"RE AD(x)", 0, {"RE AD(x)"}},
        {"A(1)B(2)C(3)", 1, {"C(3)", "B(2)", "A(1)"}},
        {"A(-5) B(2)", -5, {"B(2)", "A(-5)"}},
        {"A(1);B(2)", 1, {";B(2)", "A(1)"}},
        {"X)Y(Z)", 0, {"Y(Z)", "X)Y()"}},
        {"A( a , b (c)", 0, {"A( a , b (c)"}},
        {"A()", 0, {"A()"}},
        {"A(1) trailing", 1, {"A(1)"}},
    };
    for (const Case& c : cases) {
        Recorder::log().clear();
        EXPECT_EQ(interpret(c.command), c.code) << c.command;
        EXPECT_EQ(Recorder::log(), c.runs) << c.command;
    }
}

TEST_F(Interpreter, RestRunsEvenWhenTheFirstNameIsUnknown) {
    EXPECT_EQ(interpret("BAD(1)A(2)"), RESULT_UNKNOWN_KEYWORD);
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"A(2)", "BAD(1)"}));
}

TEST_F(Interpreter, AMillionCommandChainRunsLastToFirstInALoop) {
    std::string chain;
    const int n = 1000000;
    chain.reserve(static_cast<size_t>(n) * 5);
    for (int i = 0; i < n; ++i) chain += "A(" + std::to_string(i % 10) + ")";
    chain.replace(0, 4, "A(-3)");
    EXPECT_EQ(interpret(chain), -3);
    ASSERT_EQ(Recorder::log().size(), static_cast<size_t>(n));
    EXPECT_EQ(Recorder::log().front(), "A(9)");
    EXPECT_EQ(Recorder::log().back(), "A(-3)");
}

TEST_F(Interpreter, ManyClosingParenthesesAndBlanksBeforeAnOpeningOne) {
    // Every piece of this chain reaches to the same far "(": cutting and
    // trimming must not rescan it for each piece.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += ')';
    text += std::string(100000, ' ') + "A(1)";
    EXPECT_EQ(interpret(text), RESULT_UNKNOWN_KEYWORD);
    ASSERT_FALSE(Recorder::log().empty());
    EXPECT_EQ(Recorder::log().front(), "A(1)");
}

TEST_F(Interpreter, NamesLongerThanAnyKeywordMatchNothing) {
    const std::string longName(MAX_KEYWORD_LENGTH + 1, 'A');
    EXPECT_EQ(interpret(longName + "(1)"), RESULT_UNKNOWN_KEYWORD);
    EXPECT_TRUE(Recorder::log().empty());
    EXPECT_EQ(interpret("  " + std::string(MAX_KEYWORD_LENGTH, 'A') + "  (1)"), 1);
}

TEST_F(Interpreter, ValueSlotCarriesTheFirstCommandsOutcome) {
    struct Case {
        const char* command;
        int devIoResult;
    };
    for (const Case& c : {Case{"A(1)", 0}, Case{"A(-5)", 5}, Case{"A(0)B(-7)", 0}, Case{"nothing", 4}}) {
        EXPECT_EQ(dev.run(c.command), c.devIoResult) << c.command;
        EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl)[0], static_cast<double>(c.devIoResult)) << c.command;
    }
}

TEST_F(Interpreter, NothingRunsWithoutAValueSlot) {
    CArray<double, double> noSlots;
    CStringArray strings;
    CString text("A(1)");
    EXPECT_EQ(qolt_device::SvrDevIOCtrl(dev.data(), text, noSlots, strings), 0);
    EXPECT_TRUE(Recorder::log().empty());
    EXPECT_EQ(noSlots.GetSize(), 0);
}

TEST(KeywordTable, HoldsTheKeywordsInLookupOrder) {
    const char* expected[KEYWORD_TABLE_SIZE] = {
        "QOLT_WRITE", "READ", "WRITE", "SENDANDRECV", "CHECKCRC", "CHECKCRC1", "HSTR2FLOAT", "SETPARAM",
        "UTF8TOASCII", "UTF8TOUNICODE", "ASCIITOUTF8", "UNICODETOUTF8", "FORMATUTF8", "HEXSTRTOSTR",
        "RecvDataByLength", "RecvDataByStopChar", "RecvDataByTime", "RecvDataByStopCharOrLength",
        "RecvDataByStartCharAndStopChar", "RecvDataByStartStrAndStopStr", "SendData", "CheckSum",
        "ClearRecvBuff", "CheckXor"};
    for (int i = 0; i < KEYWORD_TABLE_SIZE; ++i) EXPECT_STREQ(KEYWORD_TABLE[i].keyword->GetString(), expected[i]) << i;
    for (const KEYWORD_ENTRY& entry : KEYWORD_TABLE) {
        EXPECT_LE(entry.keyword->GetLength(), MAX_KEYWORD_LENGTH);
        EXPECT_NE(entry.handler, nullptr) << entry.keyword->GetString();
    }
    EXPECT_STREQ(IOCTRL_STR_CRCCHECKTYPE[0].GetString(), "CRC8");
    EXPECT_STREQ(IOCTRL_STR_CRCCHECKTYPE[1].GetString(), "CRC16");
    EXPECT_STREQ(IOCTRL_STR_CRCCHECKTYPE[2].GetString(), "CRC32");
}

TEST(KeywordTable, UnknownNamesAnswerMinusTwo) {
    Device dev;
    EXPECT_EQ(dev.run("FOO(x)"), 2);
    EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl)[0], 2.0);
}

// The lookup settles most names by their length; one character more or less
// than a keyword (or a catalogue name) must still match nothing.
TEST(KeywordTable, NamesOneCharacterOffAKeywordMatchNothing) {
    for (const char* name : {"CHECKCR", "CHECKCRC12", "REA", "READS", "CRC1", "CRC160", "CRC-16/MODBU",
                             "CRC-16/MODBUSX", "CRC-32/XFE", "CRC-32/XFERS", "CHECKXO", "CHECKXORR"}) {
        CString text(name);
        CString args("0102,x");
        QOLT_DATA data;
        EXPECT_EQ(dispatchKeyword(data, text, args), RESULT_UNKNOWN_KEYWORD) << name;
    }
}


// The look-up as it was first written: the table, the widths, the catalogue,
// each compared by length and strncasecmp, first match wins.
int scannedKeywordIndex(const std::string& name) {
    std::vector<const CString*> names;
    for (const KEYWORD_ENTRY& entry : KEYWORD_TABLE) names.push_back(entry.keyword);
    for (const CString& width : IOCTRL_STR_CRCCHECKTYPE) names.push_back(&width);
    for (const CString& row : IOCTRL_STR_STDCRC) names.push_back(&row);
    for (size_t i = 0; i < names.size(); ++i) {
        if (name.size() == static_cast<size_t>(names[i]->GetLength()) &&
            strncasecmp(name.data(), names[i]->GetString(), name.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Every keyword and catalogue name in every case form the look-up could get
// wrong, and the near misses of each: a character changed to each byte value
// (its other case, a blank, "\r" beside "-" and the letters, a zero byte),
// one character more or less at either end, blanks around it. The look-up
// must agree with the plain scan on all of them, and every name must find
// itself.
TEST(KeywordTable, LookUpAgreesWithAPlainScanOverEveryNameAndItsNearMisses) {
    std::vector<std::string> all;
    for (const KEYWORD_ENTRY& entry : KEYWORD_TABLE) all.push_back(entry.keyword->GetString());
    for (const CString& width : IOCTRL_STR_CRCCHECKTYPE) all.push_back(width.GetString());
    for (const CString& row : IOCTRL_STR_STDCRC) all.push_back(row.GetString());
    ASSERT_EQ(all.size(), static_cast<size_t>(KEYWORD_TABLE_SIZE + 3 + STD_CRC_COUNT));
    auto check = [](const std::string& name) {
        ASSERT_EQ(keywordIndex(name), scannedKeywordIndex(name)) << '"' << name << '"';
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& name = all[i];
        EXPECT_EQ(keywordIndex(name), static_cast<int>(i)) << name;
        std::string upper = name, lower = name, flipped = name, alternate = name;
        for (size_t k = 0; k < name.size(); ++k) {
            upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[k])));
            lower[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[k])));
            const auto c = static_cast<unsigned char>(name[k]);
            flipped[k] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
            alternate[k] = k % 2 == 0 ? upper[k] : lower[k];
        }
        for (const std::string& form : {upper, lower, flipped, alternate}) {
            EXPECT_EQ(keywordIndex(form), static_cast<int>(i)) << form;
        }
        for (size_t k = 0; k < name.size(); ++k) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string changed = alternate;
                changed[k] = static_cast<char>(byte);
                check(changed);
            }
        }
        for (const std::string& near :
             {name.substr(1), name.substr(0, name.size() - 1), name + name.back(), name.front() + name,
              " " + name, name + " ", "\t" + upper, lower + "\r", name + '\0', name.substr(0, 1)}) {
            check(near);
        }
    }
    for (const std::string& other : {std::string(), std::string(MAX_KEYWORD_LENGTH, 'A'),
                                     std::string(MAX_KEYWORD_LENGTH + 1, 'A'), std::string("CRC"),
                                     std::string("RECVDATABYSTARTCHARANDSTOPCHAR") + "S"}) {
        check(other);
    }
}

// Through the dispatch itself: a keyword in any case reaches its handler (a
// CRC name over no device answers as the plain scan's handler did).
TEST(KeywordTable, DispatchRunsTheHandlerOfTheNameInAnyCase) {
    for (const char* name : {"crc-16/modbus", "Crc-32/Xfer", "crc8", "CheckXor", "cHECKxOR"}) {
        CString text(name);
        CString args("0102,x");
        QOLT_DATA data;
        EXPECT_NE(dispatchKeyword(data, text, args), RESULT_UNKNOWN_KEYWORD) << name;
    }
}

}  // namespace
