/*
 * Feeds byte blobs to InitDevice and checks which six device settings come out, then tests the
 * archive class behind the decoding. A blob is either plain, with the values from byte 0, or
 * counted, opening with the marker 20000 and a 32-bit count. The first InitDevice builds the
 * record behind pConfig, a later one leaves it alone, and CleanupDevice removes it, so the
 * settings must be looked at in between. Without a record the reading functions answer with the
 * defaults 1, 1, 500, 13, 8, 2.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "service/DeviceConfig.h"
#include "service/PortWait.h"
#include "frame/OwnerArchive.h"
#include "tests/support/Device.h"
#include "frame/DevCtrlTesting.h"

namespace {

using testing_support::countedBlob;
using testing_support::FakeHost;
using testing_support::plainBlob;
using Blob = std::vector<unsigned char>;

// Copies the raw record, not the values the reading functions make of it, and does so before
// CleanupDevice, which sets pConfig to null.
std::vector<int> settingsAfterInit(const Blob& blob) {
    FakeHost host;
    CDevCtrl dev("d", &host);
    dev.InitDevice(blob.empty() ? nullptr : blob.data(), static_cast<int>(blob.size()));
    std::vector<int> out;
    for (int i = 0; i < SETTING_COUNT; ++i) out.push_back(DevCtrlTesting::context(dev).pConfig->settings[i]);
    dev.CleanupDevice();
    return out;
}

struct BlobCase {
    const char* what;
    Blob blob;
    std::vector<int> expected;
};

class BlobForms : public ::testing::TestWithParam<BlobCase> {};

TEST_P(BlobForms, DecodeIntoTheSixSettings) { EXPECT_EQ(settingsAfterInit(GetParam().blob), GetParam().expected); }

// Overwrites the first two bytes, low byte first: 20001 is 0x4E21, so b[0] becomes 0x21 and b[1]
// 0x4E. That is one above the marker 20000 (0x4E20).
Blob withFirstValue(unsigned short first) {
    Blob b = plainBlob({0, 0, 0, 0, 0, 0});
    b[0] = static_cast<unsigned char>(first & 0xFF);
    b[1] = static_cast<unsigned char>(first >> 8);
    return b;
}

// What fills a missing value depends on the form. Two values with count 2 leave the other four at
// their defaults 500, 13, 8, 2, while a plain blob of two values gives 0 for them, and so does a
// count larger than the blob can back.
INSTANTIATE_TEST_SUITE_P(
    Configuration, BlobForms,
    ::testing::Values(
        BlobCase{"plain form", plainBlob({0, 2, 1000, 10, 16, 3}), {0, 2, 1000, 10, 16, 3}},
        BlobCase{"counted form, six values", countedBlob({1, 4, 300, 13, 8, 2}), {1, 4, 300, 13, 8, 2}},
        BlobCase{"counted form, two values", countedBlob({0, 3}), {0, 3, 500, 13, 8, 2}},
        BlobCase{"counted form, count 0", countedBlob({}), {1, 1, 500, 13, 8, 2}},
        BlobCase{"first value above the marker", withFirstValue(20001), {1, 1, 500, 13, 8, 2}},
        BlobCase{"empty blob", Blob{}, {1, 1, 500, 13, 8, 2}},
        // Values missing from a short blob lie in the zero bytes after it.
        BlobCase{"short plain blob", plainBlob({0, 3}), {0, 3, 0, 0, 0, 0}},
        BlobCase{"counted form claiming more values than it holds",
                 [] {
                     Blob b = countedBlob({7, 2});
                     b[2] = 0xFF, b[3] = 0xFF, b[4] = 0xFF, b[5] = 0x7F;  // count INT_MAX
                     return b;
                 }(),
                 {7, 2, 0, 0, 0, 0}},
        BlobCase{"counted form, negative count", [] {
                     Blob b = countedBlob({7, 2});
                     // The four bytes make the count -2. The 7 and 2 in the blob are then ignored
                     // and all six defaults stand.
                     b[2] = 0xFE, b[3] = 0xFF, b[4] = 0xFF, b[5] = 0xFF;
                     return b;
                 }(),
                 {1, 1, 500, 13, 8, 2}}),
    [](const ::testing::TestParamInfo<BlobCase>& param) {
        // gtest takes only letters, digits and underscores in a test name, so "plain form" becomes
        // plain_form. Two cases must not end up with the same name. The cast is needed because
        // isalnum is undefined for a negative char.
        std::string name = param.param.what;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Configuration, HugeCountedBlobAllocatesOnlyWhatTheBlobCanFill) {
    FakeHost host;
    CDevCtrl dev("d", &host);
    Blob b = countedBlob({7});
    // Claims 2147483647 values in a blob that holds one. GROW_STEP is 16534, so the limit checked
    // below is 16534 / 4 = 4133 settings.
    b[2] = 0xFF, b[3] = 0xFF, b[4] = 0xFF, b[5] = 0x7F;
    dev.InitDevice(b.data(), static_cast<int>(b.size()));
    // The archive pads to its growth step; at most that many values fit.
    EXPECT_LE(DevCtrlTesting::context(dev).pConfig->settings.GetSize(), COwnerArchive::GROW_STEP / 4);
    dev.CleanupDevice();
}

TEST(Configuration, LaterInitKeepsTheRecordUntilCleanup) {
    FakeHost host;
    CDevCtrl dev("d", &host);
    Blob first = plainBlob({0, 2, 1000, 10, 16, 3});
    Blob second = plainBlob({1, 4, 100, 1, 1, 1});
    dev.InitDevice(first.data(), static_cast<int>(first.size()));
    DevCtrlTesting::context(dev).pConfig->settings[2] = 42;  // as SETPARAM would
    // The record already exists, so the second blob does not change it: the protocol stays 0 from
    // the first blob and the wait stays 42, where the second blob has 1 and 100.
    dev.InitDevice(second.data(), static_cast<int>(second.size()));
    EXPECT_EQ(comm::readSetting(DevCtrlTesting::context(dev), SETTING_PROTOCOL), 0);
    EXPECT_EQ(comm::readSetting(DevCtrlTesting::context(dev), SETTING_WAIT), 42);
    dev.CleanupDevice();
    EXPECT_EQ(DevCtrlTesting::context(dev).pConfig, nullptr);
    EXPECT_EQ(DevCtrlTesting::context(dev).pArchive, nullptr);
    dev.InitDevice(second.data(), static_cast<int>(second.size()));
    EXPECT_EQ(comm::readSetting(DevCtrlTesting::context(dev), SETTING_END_MODE), 4);
    dev.CleanupDevice();
}

TEST(Configuration, DefaultsStandBeforeInitWithoutCreatingTheRecord) {
    FakeHost host;
    CDevCtrl dev("d", &host);
    const DeviceSettings s = comm::readSettings(DevCtrlTesting::context(dev));
    EXPECT_EQ(s.protocol, 1);
    EXPECT_EQ(s.endMode, 1);
    EXPECT_EQ(s.wait, 500);
    EXPECT_EQ(s.stopChar, 13);
    EXPECT_EQ(s.stopLength, 8);
    EXPECT_EQ(s.startChar, 2);
    EXPECT_EQ(DevCtrlTesting::context(dev).pConfig, nullptr);
}

TEST(Configuration, FaultyBlobPointersReadAsEmpty) {
    FakeHost host;
    CDevCtrl dev("d", &host);
    EXPECT_EQ(dev.InitDevice(nullptr, 24), 0);
    EXPECT_EQ(comm::readSetting(DevCtrlTesting::context(dev), SETTING_WAIT), 500);
    dev.CleanupDevice();
    const unsigned char byte = 0;
    EXPECT_EQ(dev.InitDevice(&byte, -5), 0);
    EXPECT_EQ(comm::readSetting(DevCtrlTesting::context(dev), SETTING_WAIT), 500);
    // Destroying without CleanupDevice must release both (the leak checker proves it).
}

TEST(OwnerArchive, BufferAndPositionFollowTheModes) {
    COwnerArchive a(COwnerArchive::ARCHIVE_STORE);
    EXPECT_EQ(a.buffer().GetSize(), 0);
    const unsigned char blob[] = {1, 2, 3};
    a.SvrWrite(blob, 3);
    EXPECT_EQ(a.buffer().GetSize(), COwnerArchive::GROW_STEP);  // grown by the 16,534-byte step
    EXPECT_EQ(a.position(), 3);
    a.setPosition(0);
    a.SvrChangeMode(COwnerArchive::ARCHIVE_LOAD);
    EXPECT_EQ(a.position(), 0);  // 0x0201 is below the marker: no marker to skip
    unsigned short v = 0;
    a._mfRead(v);
    EXPECT_EQ(v, 0x0201);
    // Switching back to store mode cuts the buffer at the position and
    // writes the marker first.
    a.SvrChangeMode(COwnerArchive::ARCHIVE_STORE);
    EXPECT_EQ(a.position(), 2);
    EXPECT_EQ(a.buffer()[0], 0x20);
    EXPECT_EQ(a.buffer()[1], 0x4E);
}

TEST(OwnerArchive, ReadBeyondTheBufferLeavesTheValue) {
    COwnerArchive a(COwnerArchive::ARCHIVE_STORE);
    const unsigned char two[] = {0x20, 0x4E};
    a.SvrWrite(two, 2);
    a.SvrChangeMode(COwnerArchive::ARCHIVE_LOAD);  // cut to the 2 bytes, marker read
    EXPECT_EQ(a.position(), 2);
    int value = 77;
    // Both bytes went to the marker, so nothing is left for the int. A caller has to preset the
    // variable, since it gets no new value here.
    a._mfRead(value);
    EXPECT_EQ(value, 77);
}


// All six settings read at once give what each read alone gives: for a
// record of every size (a short one falls back field by field), for no
// record, and for the waits that are read specially (negative: the default).
TEST(Configuration, SettingsReadAtOnceAreTheSettingsReadOneByOne) {
    for (int wait : {-7, -1, 0, 42, 600001}) {
        for (int size = -1; size <= SETTING_COUNT + 2; ++size) {
            DeviceConfig config;
            QOLT_DATA data;
            if (size >= 0) {
                config.settings.SetSize(size);
                // Apart from the wait, each slot gets its own number, 100 up to 107, so two
                // settings mixed up would show.
                for (int i = 0; i < size; ++i) config.settings[i] = i == SETTING_WAIT ? wait : 100 + i;
                data.pConfig = &config;
            }
            const DeviceSettings s = comm::readSettings(data);
            // The array must follow the order of the setting indexes, because one[i] is compared
            // with setting i.
            const int one[SETTING_COUNT] = {s.protocol, s.endMode, s.wait, s.stopChar, s.stopLength, s.startChar};
            for (int i = 0; i < SETTING_COUNT; ++i) {
                const int alone = i == SETTING_WAIT ? comm::configuredWait(data) : comm::readSetting(data, i);
                EXPECT_EQ(one[i], alone) << "wait " << wait << ", size " << size << ", setting " << i;
            }
        }
    }
}

}  // namespace
