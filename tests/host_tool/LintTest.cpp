/*
 * Checks the warnings that Linter::check gives for a command line and the CutString it can leave
 * behind. The early tests look for parts of warnings and for silence on sound lines; the later
 * ones run a table of lines whose full warnings and cut are pinned as text. A Linter carries
 * state: it starts from the variables it is given and a :var line adds to them, so a test either
 * builds a fresh one per line or depends on the order of its calls. The optional CutString is an
 * output that can be reused from line to line, and describedCut turns it into text for comparison.
 */
#include <gtest/gtest.h>

#include "tool/Lint.h"

namespace comm_host {
namespace {

// Ends every warning with a newline, so the result is empty only when there are no warnings at
// all. That lets a test compare with "" and still show the unwanted warnings in its failure
// message.
std::string joined(const std::vector<std::string>& warnings) {
    std::string all;
    for (const std::string& w : warnings) all += w + "\n";
    return all;
}

// Returns a new linter on each call, because a :var line checked by one would stay declared for
// the lines after it. The types matter as much as the names: 'n' may stand where a number is read,
// while 'cmd' in the same place draws a warning because it is a string.
Linter projectLinter() {
    return Linter({{"reply", DATATYPE_STRING}, {"st", DATATYPE_DOUBLE}, {"n", DATATYPE_INT}, {"cmd", DATATYPE_STRING}});
}

TEST(Lint, LikelyTyposAreNamed) {
    struct Case {
        const char* line;
        const char* warning;  // a part of the one warning expected
    };
    // Each line holds exactly one fault and is sound otherwise, since the loop below demands a
    // single warning. In '3OO' the last two characters are capital letters, not zeros; 'status' is
    // undeclared while the 'reply' before it is declared, which shows that the argument number is
    // counted from 1.
    const Case cases[] = {
        {"SENDANDRECV(0102,rpely,st)", "'rpely' names no declared variable (did you mean 'reply'?)"},
        {"READ(reply,status)", "READ argument 2: 'status' names no declared variable"},
        {"READ(reply,st) SENDANDRECX(0102,reply,st)", "unknown keyword 'SENDANDRECX' in the chain"},
        {"FOO(1)", "unknown keyword 'FOO'"},
        {"RecvDataByLength(0 ,300,11,reply,st)", "a blank before the ',' in a numeric argument ('0 ')"},
        {"RecvDataByLength(0,300 ,11,reply,st)", "argument 2: a blank before the ','"},
        {"RecvDataByLength(0,3OO,11,reply,st)", "argument 2: '3OO' is not a number"},
        {"RecvDataByLength(0,cmd,11,reply,st)", "'cmd' is a string variable"},
        {"SENDANDRECV(0102,reply)", "SENDANDRECV takes 3 arguments, not 2"},
        {"READ(reply) junk", "'junk' after the last ')' is no command"},
        {"READ reply", "no '(' and ')'"},
    };
    for (const Case& c : cases) {
        Linter linter = projectLinter();
        const std::vector<std::string> warnings = linter.check(c.line);
        // An ASSERT and not an EXPECT, because the next line reads warnings[0], which must not
        // happen on an empty vector. It also ends the whole test at the first line with a wrong
        // count.
        ASSERT_EQ(warnings.size(), 1u) << c.line << "\n" << joined(warnings);
        // Only a part of the text is compared here, so words around it may change without failing
        // this test. The full wording is pinned by the table in pinnedLines.
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << c.line << "\n" << warnings[0];
    }
}

// A warning that fires on sound commands would teach users to ignore them.
TEST(Lint, SoundCommandsGiveNoWarning) {
    // Several of these come close to a fault. 'cmd' is a string variable but stands where data is
    // sent, not where a number is read; ClearRecvBuff has its arguments ignored, so the undeclared
    // 'anything' passes; and the blank after WRITE(0102) does not count as text left over.
    const char* lines[] = {
        "SENDANDRECV(0102,reply,st)",
        "SENDANDRECV(cmd,reply,st)",
        "READ(reply)",
        "RecvDataByLength(0, 300, 11, reply, st)",  // blanks after the commas are trimmed away
        "RecvDataByStopChar(1,n,0x0D,reply,st)",
        "RecvDataByStartStrAndStopStr(1,AB,CD,reply,st)",
        "CRC-16/MODBUS(010300000003,reply)",
        "crc16(0102,1021,0,0,reply)",
        "SETPARAM(1=2,2=300)",
        "QOLT_WRITE(1=a,b,c)",
        "ClearRecvBuff(anything, at all)",
        "READ(reply) SETPARAM(1=2)",
        "WRITE(0102) ",
        ":vars",
        "# a comment",
        "",
        "READ(reply,0)",  // not a name: the driver stores nowhere, but no typo either
    };
    for (const char* line : lines) {
        Linter linter = projectLinter();
        EXPECT_EQ(joined(linter.check(line)), "") << line;
    }
}

// The driver looks every argument up as a variable before it reads a
// number: a plain number that is also a variable's name is that variable.
TEST(Lint, ANumberThatNamesAVariableIsReadAsTheVariable) {
    // The same line is used three times below, so that a different answer can come only from the
    // variables known to the linter. Only the second argument, 300, changes its meaning.
    const std::string line = "RecvDataByLength(0,300,11,reply,st)";
    const std::string warning = "argument 2: '300' is a string variable";
    Linter given({{"reply", DATATYPE_STRING}, {"st", DATATYPE_DOUBLE}, {"300", DATATYPE_STRING}});
    // The second call to check sits in the failure message, which gtest evaluates only when the
    // expectation fails, so a passing run checks the line once.
    EXPECT_NE(joined(given.check(line)).find(warning), std::string::npos) << joined(given.check(line));
    // From here the order of the calls is the test: with 300 undeclared the line is silent, the
    // :var line itself gives no warning, and the same line then warns. One linter has to serve all
    // three calls, since the declaration is kept inside it.
    Linter declaredLater = projectLinter();
    EXPECT_EQ(joined(declaredLater.check(line)), "");
    EXPECT_EQ(joined(declaredLater.check(":var 300:string")), "");
    EXPECT_NE(joined(declaredLater.check(line)).find(warning), std::string::npos) << joined(declaredLater.check(line));
}

// The session orders what a line stored by the arguments the linter kept
// of it: they must name the same places as the line read again.
TEST(Lint, TheArgumentsKeptOfALineGiveTheSameFirstMentions) {
    struct Case {
        std::string line;
        // The names whose places are looked up, given in a different order from the line or with
        // names the line does not mention, such as 're', which is only the start of 'reply'. A
        // lookup by prefix, or one that just returned the order of the line, would give itself
        // away.
        std::vector<std::string> names;
    };
    // The blanks around the arguments are part of the cases: ' reply ' must be found as 'reply',
    // and the blank first argument of READ( ,reply) is looked up by the empty name. READ(st,st)
    // mentions one name twice, so the two ways of reading must agree on which mention counts.
    const Case cases[] = {
        {"SENDANDRECV(0102, reply ,st)", {"st", "reply", "0102", "re"}},
        {"CHECKCRC1(313233, 0 ,5,n,st)", {"st", "n", "5", "0"}},
        {"READ(st,st)", {"st", "reply"}},
        {"RecvDataByLength(0,300,11,reply,st) ", {"reply", "st", "300"}},
        {"READ( ,reply)", {"reply", ""}},
    };
    for (const Case& c : cases) {
        Linter linter = projectLinter();
        std::optional<CutString> cut;
        // The warnings are ignored here; the call is made for the cut it fills in. The ASSERT
        // after it guards every later use of *cut, since reading an empty optional is undefined.
        linter.check(c.line, cut);
        ASSERT_TRUE(cut.has_value()) << c.line;
        // Without this the comparison below could pass while telling nothing about kept arguments,
        // as firstMentionsOf would have been given a cut that holds none.
        EXPECT_TRUE(cut->argumentsKept) << c.line;
        // The expected side comes from cutCommands on the same text, not from places written out
        // by hand. The test therefore shows that both ways agree, not which places are right.
        EXPECT_EQ(firstMentionsOf(*cut, c.names), firstMentionsOf(cutCommands(c.line), c.names)) << c.line;
    }
    // A chain, and a line cut again in the same storage, keep none.
    Linter linter = projectLinter();
    // One cut is reused for all three lines, so the flag has to go from false to true and back
    // again. A flag that was set for READ(reply,st) and not cleared would still be true for FOO,
    // whose keyword is unknown.
    std::optional<CutString> cut;
    const std::string lines[] = {"READ(reply,st) READ(st,reply)", "READ(reply,st)", "FOO(reply,st)"};
    for (const std::string& line : lines) {
        linter.check(line, cut);
        // Only the middle line, a single command with a known keyword and a fitting number of
        // arguments, may keep its arguments. The cut is read without a guard, so a line added to
        // this list must be one that makes a cut.
        EXPECT_EQ(cut->argumentsKept, line == "READ(reply,st)") << line;
    }
}

TEST(Lint, AVarDirectiveDeclaresForTheLinesAfterIt) {
    // Starts with no variables at all, so the first READ(later) must warn and the same text after
    // the :var line must not. Swapping these calls would leave nothing to test.
    Linter linter;
    EXPECT_NE(joined(linter.check("READ(later)")), "");
    EXPECT_EQ(joined(linter.check(":var later:string")), "");
    EXPECT_EQ(joined(linter.check("READ(later)")), "");
    // The length is given because the text holds a zero byte: 7 characters, the zero, and 7 more
    // make 15. Built without it, the string would end at READ(x), and the undeclared 'x' would
    // draw a warning.
    EXPECT_EQ(joined(linter.check(std::string("READ(x)\0 FOO(1)", 15))), "");  // refused whole; no guesses
}

// Every warning of a wide set of lines, word for word and in order, and what
// the linter leaves in the cut for the session (the pieces of each command,
// the count and last of its arguments, the arguments kept of a line of one
// command): a change to either changes what a user reads or what the session
// runs and shows.
struct PinnedLine {
    // A std::string and not a char pointer, since one of the lines has a zero byte in the middle.
    std::string line;
    // The complete texts in the order check returns them; an empty list means the line must give
    // no warning.
    std::vector<std::string> warnings;
    std::string cut;  // described by describedCut; "-" when no cut is made
};

// Writes a cut as one line of text, so that a failed comparison shows every part at once.
// READ(reply) junk becomes "[READ|1|reply] kept=1 <reply> left=junk mis=0". The name and the last
// argument are shown as the line has them, blanks included, while kept arguments are trimmed: for
// " crc-32 ( 01 , reply ) " the last argument is " reply " but the kept one is "reply".
std::string describedCut(const CutString& cut) {
    std::string text;
    for (const CutCommand& c : cut.commands)
        text += "[" + std::string(c.name) + "|" + std::to_string(c.argumentCount) + "|" + std::string(c.lastArgument) + "] ";
    text += "kept=" + std::to_string(cut.argumentsKept);
    // The arguments are shown only when the flag says they were kept. What the list holds
    // otherwise is left open, so storage that is reused may still have old entries there without
    // failing a test.
    if (cut.argumentsKept)
        for (const std::string_view a : cut.arguments) text += " <" + std::string(a) + ">";
    // The leftover is the text after the last ')', or the whole line when no command was found, as
    // for "READ(reply". The last number is 1 for a line such as ")READ(reply)", where a ')' comes
    // before any '('.
    return text + " left=" + cut.leftover + " mis=" + std::to_string(cut.misplaced);
}

// The suggestions in the table depend on this exact set of names. With 'r' declared, 'rep' is
// answered with "did you mean 'r'?" and not with 'reply', so adding or removing a variable here
// can change warnings that look unrelated.
Linter tableLinter() {
    return Linter({{"reply", DATATYPE_STRING},
                   {"st", DATATYPE_DOUBLE},
                   {"n", DATATYPE_INT},
                   {"cmd", DATATYPE_STRING},
                   {"r", DATATYPE_STRING}});
}

// Builds the table used by both pinned tests. When a warning or the way a line is cut changes on
// purpose, this is where the expected text changes with it. Each line must give its result both
// with a fresh linter and after all the other lines of the table.
std::vector<PinnedLine> pinnedLines() {
    // Some rules can be read from the entries. Empty brackets count as one argument, so READ()
    // shows 1. An unknown keyword and one whose arguments are not checked, such as SETPARAM, both
    // show 0. A wrong count stops further checks of that command: SendData(a,0102,st,x) is told
    // only about the count, though 'a' is no number either. An empty argument is silent where a
    // name is expected but warned about where a number is. SENDANDRECV is matched in any case, and
    // the warning spells it in capitals while the cut keeps what was typed.
    std::vector<PinnedLine> lines = {
        {"CHECKCRC1(313233343536373839,0,5,r,st)",
         {},
         "[CHECKCRC1|5|st] kept=1 <313233343536373839> <0> <5> <r> <st> left= mis=0"},
        {"SENDANDRECV(0102,reply,st)",
         {},
         "[SENDANDRECV|3|st] kept=1 <0102> <reply> <st> left= mis=0"},
        {"CRC-16/MODBUS(0102,reply)",
         {},
         "[CRC-16/MODBUS|2|reply] kept=1 <0102> <reply> left= mis=0"},
        {"CRC-16/MODBUS(0102,crc)",
         {"CRC-16/MODBUS argument 2: 'crc' names no declared variable (did you mean 'cmd'?)"},
         "[CRC-16/MODBUS|2|crc] kept=1 <0102> <crc> left= mis=0"},
        {"crc-16/modbus(0102,reply)",
         {},
         "[crc-16/modbus|2|reply] kept=1 <0102> <reply> left= mis=0"},
        {"Crc-32/Xfer(01)",
         {"Crc-32/Xfer takes 2 arguments, not 1"},
         "[Crc-32/Xfer|1|01] kept=0 left= mis=0"},
        {" crc-32 ( 01 , reply ) ",
         {},
         "[crc-32|2| reply ] kept=1 <01> <reply> left= mis=0"},
        {"CRC-32Q(01,reply,st)",
         {"CRC-32Q takes 2 arguments, not 3"},
         "[CRC-32Q|3|st] kept=0 left= mis=0"},
        {"CRC-8/maxim(,)",
         {},
         "[CRC-8/maxim|2|] kept=1 <> <> left= mis=0"},
        {"CHECKCRC1(313233,0,5,r,st)CHECKCRC1(3132,0,5,r,st) CHECKCRC1(31,0,5,r,st)",
         {},
         "[CHECKCRC1|5|st] [CHECKCRC1|5|st] [CHECKCRC1|5|st] kept=0 left= mis=0"},
        {"CHECKCRC(313233,5,r)",
         {},
         "[CHECKCRC|3|r] kept=1 <313233> <5> <r> left= mis=0"},
        {"CHECKCRC(313233,x5,r)",
         {"CHECKCRC argument 2: 'x5' is not a number"},
         "[CHECKCRC|3|r] kept=1 <313233> <x5> <r> left= mis=0"},
        {"CHECKCRC(313233,5,r) CHECKCRC1(31,0,5,r)",
         {"CHECKCRC1 takes 5 arguments, not 4"},
         "[CHECKCRC|3|r] [CHECKCRC1|4|r] kept=0 left= mis=0"},
        {"READ(reply)",
         {},
         "[READ|1|reply] kept=1 <reply> left= mis=0"},
        {"READ(reply,st)",
         {},
         "[READ|2|st] kept=1 <reply> <st> left= mis=0"},
        {"READ(reply,st,n)",
         {"READ takes 1 or 2 arguments, not 3"},
         "[READ|3|n] kept=0 left= mis=0"},
        {"READ()",
         {},
         "[READ|1|] kept=1 <> left= mis=0"},
        {"READ( )",
         {},
         "[READ|1| ] kept=1 <> left= mis=0"},
        {"READ(,)",
         {},
         "[READ|2|] kept=1 <> <> left= mis=0"},
        {"READ(0)",
         {},
         "[READ|1|0] kept=1 <0> left= mis=0"},
        {"READ(_x)",
         {"READ argument 1: '_x' names no declared variable"},
         "[READ|1|_x] kept=1 <_x> left= mis=0"},
        {"READ(a.b)",
         {"READ argument 1: 'a.b' names no declared variable"},
         "[READ|1|a.b] kept=1 <a.b> left= mis=0"},
        {"READ(x-y)",
         {},
         "[READ|1|x-y] kept=1 <x-y> left= mis=0"},
        {"READ(REPLY)",
         {"READ argument 1: 'REPLY' names no declared variable (did you mean 'reply'?)"},
         "[READ|1|REPLY] kept=1 <REPLY> left= mis=0"},
        {"READ(rep)",
         {"READ argument 1: 'rep' names no declared variable (did you mean 'r'?)"},
         "[READ|1|rep] kept=1 <rep> left= mis=0"},
        {"READ(xy)",
         {"READ argument 1: 'xy' names no declared variable"},
         "[READ|1|xy] kept=1 <xy> left= mis=0"},
        {"READ(r\xc3""\xa9""ponse)",
         {},
         "[READ|1|r\xc3""\xa9""ponse] kept=1 <r\xc3""\xa9""ponse> left= mis=0"},
        {"READ(\treply\t)",
         {},
         "[READ|1|\treply\t] kept=1 <reply> left= mis=0"},
        {"\tREAD(reply)\r",
         {},
         "[READ|1|reply] kept=1 <reply> left= mis=0"},
        {"read(rpely,st)",
         {"READ argument 1: 'rpely' names no declared variable (did you mean 'reply'?)"},
         "[read|2|st] kept=1 <rpely> <st> left= mis=0"},
        {"Read(reply , st)",
         {},
         "[Read|2| st] kept=1 <reply> <st> left= mis=0"},
        {"WRITE(0102)",
         {},
         "[WRITE|1|0102] kept=1 <0102> left= mis=0"},
        {"WRITE(0102,stt)",
         {"WRITE argument 2: 'stt' names no declared variable (did you mean 'st'?)"},
         "[WRITE|2|stt] kept=1 <0102> <stt> left= mis=0"},
        {"WRITE(0102,st) ",
         {},
         "[WRITE|2|st] kept=1 <0102> <st> left= mis=0"},
        {"SENDANDRECV(0102,reply)",
         {"SENDANDRECV takes 3 arguments, not 2"},
         "[SENDANDRECV|2|reply] kept=0 left= mis=0"},
        {"SENDANDRECV(,,)",
         {},
         "[SENDANDRECV|3|] kept=1 <> <> <> left= mis=0"},
        {"SENDANDRECV(cmd,reply,st)",
         {},
         "[SENDANDRECV|3|st] kept=1 <cmd> <reply> <st> left= mis=0"},
        {"SENDANDRECV( 0102 , reply , st )",
         {},
         "[SENDANDRECV|3| st ] kept=1 <0102> <reply> <st> left= mis=0"},
        {"  SENDANDRECV ( 0102 , reply , st )  ",
         {},
         "[SENDANDRECV|3| st ] kept=1 <0102> <reply> <st> left= mis=0"},
        {"SENDANDRECV(0102 ,reply ,st)",
         {},
         "[SENDANDRECV|3|st] kept=1 <0102> <reply> <st> left= mis=0"},
        {"sendandrecv(0102,rpely,sst)",
         {"SENDANDRECV argument 2: 'rpely' names no declared variable (did you mean 'reply'?)", "SENDANDRECV argument 3: 'sst' names no declared variable (did you mean 'st'?)"},
         "[sendandrecv|3|sst] kept=1 <0102> <rpely> <sst> left= mis=0"},
        {"SENDANDRECX(0102,reply,st)",
         {"unknown keyword 'SENDANDRECX' (the driver reports 2 for it)"},
         "[SENDANDRECX|0|] kept=0 left= mis=0"},
        {"READ(reply) SENDANDRECX(0102,reply,st)",
         {"unknown keyword 'SENDANDRECX' in the chain (the driver reports 2 for it)"},
         "[READ|1|reply] [SENDANDRECX|0|] kept=0 left= mis=0"},
        {"READ(reply) FOO(1) SENDANDRECV(1,2)",
         {"unknown keyword 'FOO' in the chain (the driver reports 2 for it)", "SENDANDRECV takes 3 arguments, not 2"},
         "[READ|1|reply] [FOO|0|] [SENDANDRECV|2|2] kept=0 left= mis=0"},
        {"FOO(1)",
         {"unknown keyword 'FOO' (the driver reports 2 for it)"},
         "[FOO|0|] kept=0 left= mis=0"},
        {"FOO()",
         {"unknown keyword 'FOO' (the driver reports 2 for it)"},
         "[FOO|0|] kept=0 left= mis=0"},
        {"(reply)",
         {"unknown keyword '' (the driver reports 2 for it)"},
         "[|0|] kept=0 left= mis=0"},
        {"()",
         {"unknown keyword '' (the driver reports 2 for it)"},
         "[|0|] kept=0 left= mis=0"},
        {"READ reply",
         {"no '(' and ')': this is no command string and nothing of it runs"},
         "kept=0 left=READ reply mis=0"},
        {"READ(reply) junk",
         {"'junk' after the last ')' is no command: nothing of it runs"},
         "[READ|1|reply] kept=1 <reply> left=junk mis=0"},
        {"READ(reply))",
         {"')' after the last ')' is no command: nothing of it runs"},
         "[READ|1|reply] kept=1 <reply> left=) mis=0"},
        {")READ(reply)",
         {},
         "[READ|1|reply] kept=1 <reply> left= mis=1"},
        {"READ(reply",
         {"no '(' and ')': this is no command string and nothing of it runs"},
         "kept=0 left=READ(reply mis=0"},
        {"READ)reply(",
         {"no '(' and ')': this is no command string and nothing of it runs"},
         "kept=0 left=reply( mis=1"},
        {"READ(reply) READ(st) tail(",
         {"'tail(' after the last ')' is no command: nothing of it runs"},
         "[READ|1|reply] [READ|1|st] kept=0 left=tail( mis=0"},
        {"SETPARAM(1=2,2=300)",
         {},
         "[SETPARAM|0|] kept=0 left= mis=0"},
        {"SETPARAM()",
         {},
         "[SETPARAM|0|] kept=0 left= mis=0"},
        {"setparam(1=2) READ(reply)",
         {},
         "[setparam|0|] [READ|1|reply] kept=0 left= mis=0"},
        {"QOLT_WRITE(1=a,b,c)",
         {},
         "[QOLT_WRITE|0|] kept=0 left= mis=0"},
        {"HSTR2FLOAT(12,n)",
         {},
         "[HSTR2FLOAT|0|] kept=0 left= mis=0"},
        {"HSTR2FLOAT(12,nn,x)",
         {},
         "[HSTR2FLOAT|0|] kept=0 left= mis=0"},
        {"ClearRecvBuff()",
         {},
         "[ClearRecvBuff|0|] kept=0 left= mis=0"},
        {"ClearRecvBuff(anything, at all)",
         {},
         "[ClearRecvBuff|0|] kept=0 left= mis=0"},
        {"UTF8TOASCII(abc,reply,1)",
         {},
         "[UTF8TOASCII|3|1] kept=1 <abc> <reply> <1> left= mis=0"},
        {"UTF8TOASCII(abc,reply,1,st)",
         {},
         "[UTF8TOASCII|4|st] kept=1 <abc> <reply> <1> <st> left= mis=0"},
        {"UTF8TOASCII(abc,reply)",
         {"UTF8TOASCII takes 3 or 4 arguments, not 2"},
         "[UTF8TOASCII|2|reply] kept=0 left= mis=0"},
        {"UTF8TOASCII(abc,reply,x,st)",
         {"UTF8TOASCII argument 3: 'x' is not a number"},
         "[UTF8TOASCII|4|st] kept=1 <abc> <reply> <x> <st> left= mis=0"},
        {"FORMATUTF8(a,reply)",
         {},
         "[FORMATUTF8|2|reply] kept=1 <a> <reply> left= mis=0"},
        {"FORMATUTF8(a,reply,x,st)",
         {"FORMATUTF8 argument 3: 'x' is not a number"},
         "[FORMATUTF8|4|st] kept=1 <a> <reply> <x> <st> left= mis=0"},
        {"FORMATUTF8(a,reply,1)",
         {"FORMATUTF8 takes 2 or 4 arguments, not 3"},
         "[FORMATUTF8|3|1] kept=0 left= mis=0"},
        {"HEXSTRTOSTR(41,reply,1,st)",
         {},
         "[HEXSTRTOSTR|4|st] kept=1 <41> <reply> <1> <st> left= mis=0"},
        {"RecvDataByLength(0,300,11,reply,st)",
         {},
         "[RecvDataByLength|5|st] kept=1 <0> <300> <11> <reply> <st> left= mis=0"},
        {"RecvDataByLength(0 ,300,11,reply,st)",
         {"RecvDataByLength argument 1: a blank before the ',' in a numeric argument ('0 ')"},
         "[RecvDataByLength|5|st] kept=1 <0> <300> <11> <reply> <st> left= mis=0"},
        {"RecvDataByLength(0,300 ,11,reply,st)",
         {"RecvDataByLength argument 2: a blank before the ',' in a numeric argument ('300 ')"},
         "[RecvDataByLength|5|st] kept=1 <0> <300> <11> <reply> <st> left= mis=0"},
        {"RecvDataByLength(0,3OO,11,reply,st)",
         {"RecvDataByLength argument 2: '3OO' is not a number"},
         "[RecvDataByLength|5|st] kept=1 <0> <3OO> <11> <reply> <st> left= mis=0"},
        {"RecvDataByLength(0,cmd,11,reply,st)",
         {"RecvDataByLength argument 2: 'cmd' is a string variable; a number is read here"},
         "[RecvDataByLength|5|st] kept=1 <0> <cmd> <11> <reply> <st> left= mis=0"},
        {"RecvDataByLength(0x10,1e3,-5,reply,st)",
         {},
         "[RecvDataByLength|5|st] kept=1 <0x10> <1e3> <-5> <reply> <st> left= mis=0"},
        {"RecvDataByLength(+1,1.5,abc,reply,st)",
         {"RecvDataByLength argument 3: 'abc' is not a number"},
         "[RecvDataByLength|5|st] kept=1 <+1> <1.5> <abc> <reply> <st> left= mis=0"},
        {"RecvDataByLength(1234567890123456,-,+,reply,st)",
         {"RecvDataByLength argument 2: '-' is not a number", "RecvDataByLength argument 3: '+' is not a number"},
         "[RecvDataByLength|5|st] kept=1 <1234567890123456> <-> <+> <reply> <st> left= mis=0"},
        {"RecvDataByLength(,,,reply,st)",
         {"RecvDataByLength argument 1: '' is not a number", "RecvDataByLength argument 2: '' is not a number", "RecvDataByLength argument 3: '' is not a number"},
         "[RecvDataByLength|5|st] kept=1 <> <> <> <reply> <st> left= mis=0"},
        {"RecvDataByLength(0\t,1\n,2 ,reply,st)",
         {"RecvDataByLength argument 1: a blank before the ',' in a numeric argument ('0\t')", "RecvDataByLength argument 2: a blank before the ',' in a numeric argument ('1\n')", "RecvDataByLength argument 3: a blank before the ',' in a numeric argument ('2 ')"},
         "[RecvDataByLength|5|st] kept=1 <0> <1> <2> <reply> <st> left= mis=0"},
        {"RecvDataByLength( 1,2 ,3,reply,st )",
         {"RecvDataByLength argument 2: a blank before the ',' in a numeric argument ('2 ')"},
         "[RecvDataByLength|5|st ] kept=1 <1> <2> <3> <reply> <st> left= mis=0"},
        {"RecvDataByTime(n,cmd,reply,st)",
         {"RecvDataByTime argument 2: 'cmd' is a string variable; a number is read here"},
         "[RecvDataByTime|4|st] kept=1 <n> <cmd> <reply> <st> left= mis=0"},
        {"RecvDataByTime(st,reply,n,cmd)",
         {"RecvDataByTime argument 2: 'reply' is a string variable; a number is read here"},
         "[RecvDataByTime|4|cmd] kept=1 <st> <reply> <n> <cmd> left= mis=0"},
        {"RecvDataByStopChar(1,n,0x0D,reply,st)",
         {},
         "[RecvDataByStopChar|5|st] kept=1 <1> <n> <0x0D> <reply> <st> left= mis=0"},
        {"RecvDataByStopCharOrLength(1,2,3,4,reply,st)",
         {},
         "[RecvDataByStopCharOrLength|6|st] kept=1 <1> <2> <3> <4> <reply> <st> left= mis=0"},
        {"RecvDataByStartCharAndStopChar(1,2,3,zz,reply,st)",
         {"RecvDataByStartCharAndStopChar argument 4: 'zz' is not a number"},
         "[RecvDataByStartCharAndStopChar|6|st] kept=1 <1> <2> <3> <zz> <reply> <st> left= mis=0"},
        {"RecvDataByStartStrAndStopStr(1,AB,CD,reply,st)",
         {},
         "[RecvDataByStartStrAndStopStr|5|st] kept=1 <1> <AB> <CD> <reply> <st> left= mis=0"},
        {"recvdatabystartstrandstopstr(x,AB,CD,reply,st)",
         {"RecvDataByStartStrAndStopStr argument 1: 'x' is not a number"},
         "[recvdatabystartstrandstopstr|5|st] kept=1 <x> <AB> <CD> <reply> <st> left= mis=0"},
        {"SendData(1,0102,st)",
         {},
         "[SendData|3|st] kept=1 <1> <0102> <st> left= mis=0"},
        {"SendData(a,0102,st,x)",
         {"SendData takes 3 arguments, not 4"},
         "[SendData|4|x] kept=0 left= mis=0"},
        {"CheckSum(0102,reply,st)",
         {},
         "[CheckSum|3|st] kept=1 <0102> <reply> <st> left= mis=0"},
        {"CheckXor(0102,reply,stat)",
         {"CheckXor argument 3: 'stat' names no declared variable (did you mean 'st'?)"},
         "[CheckXor|3|stat] kept=1 <0102> <reply> <stat> left= mis=0"},
        {"CRC8(01,07,00,00,reply)",
         {},
         "[CRC8|5|reply] kept=1 <01> <07> <00> <00> <reply> left= mis=0"},
        {"CRC16(01,8005,0,0,reply)",
         {},
         "[CRC16|5|reply] kept=1 <01> <8005> <0> <0> <reply> left= mis=0"},
        {"crc16(0102,1021,0,0,rep)",
         {"CRC16 argument 5: 'rep' names no declared variable (did you mean 'r'?)"},
         "[crc16|5|rep] kept=1 <0102> <1021> <0> <0> <rep> left= mis=0"},
        {"CRC32(01,04C11DB7,0,0)",
         {"CRC32 takes 5 arguments, not 4"},
         "[CRC32|4|0] kept=0 left= mis=0"},
        {"CRC64(01,reply)",
         {"unknown keyword 'CRC64' (the driver reports 2 for it)"},
         "[CRC64|0|] kept=0 left= mis=0"},
        {":var zzzz9:string",
         {},
         "-"},
        {":vars",
         {},
         "-"},
        {"# a comment",
         {},
         "-"},
        {"",
         {},
         "-"},
        {"   ",
         {},
         "-"},
        {std::string("READ(x)\0 FOO(1)", 15),
         {},
         "-"},
    };
    // Long lines: a chain with faults far into it, a long datum, a command
    // of a thousand arguments, a long unknown keyword, a long number.
    std::string chain;
    // The expected cut grows in the same loop as the chain, so the two cannot drift apart in
    // length.
    std::string chainCut;
    for (int i = 0; i < 200; ++i) {
        // 198 of the 200 commands are sound. Number 100, counted from 0, has the undeclared 'rr'
        // as its fourth argument, and number 150 gives READ three arguments, so a check that
        // stopped early or lost its place in a long chain would miss one.
        chain += i == 100 ? "CHECKCRC1(31,0,5,rr,st) " : i == 150 ? "READ(reply,st,n) " : "CHECKCRC1(313233,0,5,r,st) ";
        // Only number 150 looks different here. The fault at 100 lies in an argument that is
        // neither counted wrongly nor last, so its part of the cut is the same as that of a sound
        // command.
        chainCut += i == 150 ? "[READ|3|n] " : "[CHECKCRC1|5|st] ";
    }
    // Two warnings for the whole chain, in the order of the commands, and nothing kept because
    // there is more than one command. The blank that ends the chain leaves no leftover.
    lines.push_back({chain,
                     {"CHECKCRC1 argument 4: 'rr' names no declared variable (did you mean 'r'?)",
                      "READ takes 1 or 2 arguments, not 3"},
                     chainCut + "kept=0 left= mis=0"});
    // Ten thousand characters that name no variable are still a sound datum, and they must come
    // back whole among the kept arguments.
    const std::string datum(10000, 'A');
    lines.push_back({"SENDANDRECV(" + datum + ",reply,st)", {},
                     "[SENDANDRECV|3|st] kept=1 <" + datum + "> <reply> <st> left= mis=0"});
    std::string many = "READ(reply";
    // Counts from 1 because the text already holds the first 'reply': 999 more make the 1000 that
    // the warning names. The last argument is still reported, but none are kept since READ takes
    // one or two.
    for (int i = 1; i < 1000; ++i) many += ",reply";
    lines.push_back({many + ")", {"READ takes 1 or 2 arguments, not 1000"}, "[READ|1000|reply] kept=0 left= mis=0"});
    // The unknown keyword must appear in full both in the warning and in the cut, so a fixed
    // buffer or a shortened message would fail here.
    const std::string keyword(5000, 'K');
    lines.push_back({keyword + "(1)", {"unknown keyword '" + keyword + "' (the driver reports 2 for it)"},
                     "[" + keyword + "|0|] kept=0 left= mis=0"});
    // Digits alone do not make a number: this run of 3000 is refused, while the 16 digits of
    // 1234567890123456 in the table above are accepted. Where between the two the limit lies is
    // not pinned.
    const std::string number(3000, '7');
    lines.push_back({"RecvDataByLength(" + number + ",1,1,reply,st)",
                     {"RecvDataByLength argument 1: '" + number + "' is not a number"},
                     "[RecvDataByLength|5|st] kept=1 <" + number + "> <1> <1> <reply> <st> left= mis=0"});
    return lines;
}

TEST(Lint, EveryWarningOfAWideSetOfLinesIsPinned) {
    for (const PinnedLine& pinned : pinnedLines()) {
        // Both the linter and the cut are new for every line, so a failure here belongs to the
        // line itself and not to one checked earlier. The next test covers what reuse can add.
        Linter linter = tableLinter();
        std::optional<CutString> cut;
        EXPECT_EQ(linter.check(pinned.line, cut), pinned.warnings) << pinned.line;
        // Because the cut started empty, an empty one now means that check made none. That holds
        // for directives, comments, blank lines and the line with a zero byte, which the table
        // marks with "-".
        EXPECT_EQ(cut ? describedCut(*cut) : "-", pinned.cut) << pinned.line;
        // The form of check without a cut must warn in the same way. It runs on the same linter,
        // so it also shows that checking a line a second time changes nothing, even for the :var
        // line, which then declares its name again.
        EXPECT_EQ(linter.check(pinned.line), pinned.warnings) << pinned.line;  // without a cut to keep
    }
}

// The session checks every line with one linter and one cut's storage: what
// a line gives must not depend on the lines checked before it.
TEST(Lint, ALineGivesTheSameWhateverWasCheckedBefore) {
    const std::vector<PinnedLine> lines = pinnedLines();
    // The :var line of the table leaves 'zzzz9' declared for all lines checked after it. The
    // pinned warnings hold only because no line uses that name or is close enough to be offered
    // it; another :var line added to the table has to meet the same condition.
    Linter linter = tableLinter();
    std::optional<CutString> cut;
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < lines.size(); ++k) {
            // The first round goes forwards and the second backwards, so each line is checked at
            // some time after every other one. A single pass would never show a later line
            // affecting an earlier one.
            const PinnedLine& pinned = lines[round == 0 ? k : lines.size() - 1 - k];
            EXPECT_EQ(linter.check(pinned.line, cut), pinned.warnings) << pinned.line;
            // After a line that makes no cut, the content of the shared storage is left unchecked.
            // Testing the optional itself, as the test above does, would not work here, since it
            // may have been filled by an earlier line.
            if (pinned.cut != "-") {
                // Long lines come before short ones in one of the two directions, so commands,
                // arguments or leftover text that survived from the chain of 200 or from the
                // thousand arguments would show up here.
                EXPECT_EQ(describedCut(*cut), pinned.cut) << pinned.line;
            }
        }
    }
}

}  // namespace
}  // namespace comm_host
