/*
 * Checks how driver settings travel as bytes and as text. One test turns a DeviceSettings into its
 * binary form, two lay "name=value" text over the default settings, and one reads a blob back from
 * a file. The settings tests start from a default DeviceSettings for each case, so an expected
 * array shows the whole outcome and not just the value named in the text.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "TempDirectory.h"
#include "tool/ConfigBlob.h"

namespace comm_host {
namespace {

using Values = std::array<std::int32_t, DeviceSettings::Count>;

TEST(ConfigBlob, CountedFormIsMarkerCountAndValuesLittleEndian) {
    DeviceSettings settings;
    // The order is protocol, end mode, wait, stop character, stop length, start character. 0x1234
    // has two different bytes, so a swapped byte order would show in the result.
    settings.values = {0, 4, -1, 13, 8, 0x1234};
    const std::vector<unsigned char> expected = {
        0x20, 0x4E,              // 20000
        6,    0,    0,    0,     // count
        0,    0,    0,    0,     // protocol
        4,    0,    0,    0,     // end mode
        0xFF, 0xFF, 0xFF, 0xFF,  // wait -1: a script's "wait forever"
        13,   0,    0,    0,     // stop char
        8,    0,    0,    0,     // stop length
        0x34, 0x12, 0,    0,     // start char
    };
    EXPECT_EQ(countedBlob(settings), expected);
}

TEST(ConfigBlob, SettingsTextOverlaysTheDefaults) {
    struct Case {
        const char* text;
        Values expected;
    };
    // Names are matched whatever their case, blanks and a trailing comma are allowed, and an index
    // can stand for a name: "3=10,5=3" sets the stop character to 10 and the start character to 3.
    // The other values keep their defaults.
    const Case cases[] = {
        {"", {1, 1, 500, 13, 8, 2}},
        {"protocol=0,endmode=4", {0, 4, 500, 13, 8, 2}},
        {"protocol=1,endmode=0,wait=500,stopchar=13,stoplen=8,startchar=2", {1, 0, 500, 13, 8, 2}},
        {" StopChar = 0x0A , wait=0,", {1, 1, 0, 10, 8, 2}},
        {"3=10,5=3", {1, 1, 500, 10, 8, 3}},
        {"wait=0100", {1, 1, 100, 13, 8, 2}},  // leading zero is not octal
    };
    for (const Case& c : cases) {
        DeviceSettings settings;
        std::string error;
        EXPECT_TRUE(applySettings(c.text, settings, error)) << c.text << ": " << error;
        EXPECT_EQ(settings.values, c.expected) << c.text;
    }
}

TEST(ConfigBlob, BadSettingsAreRefusedWithoutChangingAnything) {
    // These fail for different reasons: a value out of range, an unknown name, an index one past
    // the last (6 when the indexes are 0 to 5), a missing value, or text that is no number.
    const char* cases[] = {"protocol=2",
                           "endmode=5",
                           "stopchar=256",
                           "startchar=-1",
                           "stoplen=-1",
                           "speed=9600",
                           "6=1",
                           "wait",
                           "wait=",
                           "wait=fast",
                           "wait=99999999999",
                           "wait=-1",  // would reach the port as a wait of 49 days
                           "protocol=0,endmode=9"};  // the good first item must not stick either
    for (const char* text : cases) {
        DeviceSettings settings;
        std::string error;
        EXPECT_FALSE(applySettings(text, settings, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(settings.values, DeviceSettings().values) << text;
    }
}

TEST(ConfigBlob, BlobFileIsReadByteForByte) {
    const host_tool_tests::TempDirectory dir;
    const std::string path = dir.file("blob.bin");
    // The length is given because the literal begins with a zero byte; without it the string would
    // end there and be empty.
    const std::string bytes("\x00\x03\x00\x00\xFF\x0D", 6);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary) << bytes;
    std::vector<unsigned char> blob;
    std::string error;
    ASSERT_TRUE(readBlobFile(path, blob, error)) << error;
    EXPECT_EQ(std::string(blob.begin(), blob.end()), bytes);

    // The largest file taken for a blob, and one byte more.
    std::ofstream(path, std::ios::binary) << std::string(65536, '\x01');
    ASSERT_TRUE(readBlobFile(path, blob, error)) << error;
    EXPECT_EQ(blob.size(), 65536u);
    std::ofstream(path, std::ios::binary) << std::string(65537, '\x01');
    // The previous read left 65536 bytes here. Emptied first, the vector shows afterwards that a
    // refused file puts nothing into it.
    blob.clear();
    EXPECT_FALSE(readBlobFile(path, blob, error));
    EXPECT_NE(error.find("larger than 65536 bytes"), std::string::npos) << error;
    EXPECT_TRUE(blob.empty());

    const std::string missing = dir.file("missing.bin");
    EXPECT_FALSE(readBlobFile(missing, blob, error));
    EXPECT_NE(error.find(missing), std::string::npos);
}

}  // namespace
}  // namespace comm_host
