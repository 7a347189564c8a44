/*
 * Checks how a channel write such as "1=12.5:double" is split into channel, typed value and
 * optional type, and that malformed text is refused with a message.
 */
#include <gtest/gtest.h>

#include "tool/ChannelWrite.h"

namespace comm_host {
namespace {

TEST(ChannelWrite, ChannelValueAndOptionalType) {
    ChannelWrite w;
    std::string error;
    ASSERT_TRUE(parseChannelWrite("2=0102", w, error)) << error;
    EXPECT_EQ(w.channel, 2);
    EXPECT_EQ(w.value.type, DATATYPE_STRING);
    EXPECT_EQ(w.value.stringValue, "0102");

    ASSERT_TRUE(parseChannelWrite("1=12.5:double", w, error)) << error;
    EXPECT_EQ(w.value.type, DATATYPE_DOUBLE);
    EXPECT_EQ(w.value.doubleValue, 12.5);

    // The type is matched without regard to case, and the reused `w` must lose the double type
    // left by the parse before.
    ASSERT_TRUE(parseChannelWrite("1=7:INT", w, error)) << error;
    EXPECT_EQ(w.value.type, DATATYPE_INT);
    EXPECT_EQ(w.value.intValue, 7);

    // A colon that names no type belongs to the value, as does '='.
    ASSERT_TRUE(parseChannelWrite("1=a:b=c", w, error)) << error;
    EXPECT_EQ(w.value.type, DATATYPE_STRING);
    EXPECT_EQ(w.value.stringValue, "a:b=c");

    // Just the last colon can start the type: ":int:string" gives the string ":int", not an int.
    ASSERT_TRUE(parseChannelWrite("1=:int:string", w, error)) << error;
    EXPECT_EQ(w.value.stringValue, ":int");

    ASSERT_TRUE(parseChannelWrite("1=", w, error)) << error;
    EXPECT_EQ(w.value.stringValue, "");
}

TEST(ChannelWrite, BadWritesAreRefused) {
    // Covers a missing '=', channels other than 1 and 2, and values that don't fit their type:
    // "1.5" as int is refused, not cut to 1.
    for (const char* text : {"0102", "3=1", "0=1", "x=1", "=1", "1=abc:int", "2=1.5:int", "1=x:double"}) {
        ChannelWrite w;
        std::string error;
        EXPECT_FALSE(parseChannelWrite(text, w, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace comm_host
