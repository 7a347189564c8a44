// How the time a command took is shown, in text and in JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tool/CommandTiming.h"
#include "tool/Output.h"

namespace comm_host {
namespace {

// Builds a measured timing, since a default CommandTiming counts as not measured. Without a reply,
// `answered` stays false and both byte times stay 0.
CommandTiming timing(double elapsed, bool answered = false, double first = 0, double last = 0) {
    CommandTiming t;
    t.measured = true;
    t.elapsedMs = elapsed;
    t.answered = answered;
    t.firstByteMs = first;
    t.lastByteMs = last;
    return t;
}

TEST(TimingOutput, TextGivesTheCallAndForAnExchangeTheReplyTimes) {
    EXPECT_EQ(formatTiming(timing(12.34)), "12.3 ms");
    // One decimal is kept. 3.25 is an exact tie in binary and goes to the even digit, 3.2, while
    // 40.05 is stored slightly below its decimal value and so gives 40.0.
    EXPECT_EQ(formatTiming(timing(40.05, true, 3.25, 31.9)),
              "40.0 ms (reply 3.2 ms after the last byte sent, complete after 31.9 ms)");
}

TEST(TimingOutput, JsonCarriesTheTimesInMillisecondsToTheMicrosecond) {
    Outcome outcome;
    outcome.command = "SENDANDRECV(0102,r,st)";
    // Three decimals of a millisecond remain: 40.0512345 becomes 40.051 and 3.2504 becomes 3.25.
    outcome.timing = timing(40.0512345, true, 3.2504, 31.9);
    const auto json = nlohmann::json::parse(formatJson(outcome));
    EXPECT_DOUBLE_EQ(json["elapsed_ms"].get<double>(), 40.051);
    EXPECT_DOUBLE_EQ(json["reply_first_byte_ms"].get<double>(), 3.25);
    EXPECT_DOUBLE_EQ(json["reply_last_byte_ms"].get<double>(), 31.9);

    // With no answer the reply keys must be absent, as a 0 would read as an instant reply.
    outcome.timing = timing(0.5);
    const auto quiet = nlohmann::json::parse(formatJson(outcome));
    EXPECT_TRUE(quiet.contains("elapsed_ms"));
    EXPECT_FALSE(quiet.contains("reply_first_byte_ms"));
    EXPECT_FALSE(quiet.contains("reply_last_byte_ms"));

    outcome.timing = CommandTiming{};  // not measured: nothing is claimed
    EXPECT_FALSE(nlohmann::json::parse(formatJson(outcome)).contains("elapsed_ms"));
}

}  // namespace
}  // namespace comm_host
