// Drives the built plug-in from outside, as a host built elsewhere would:
// the exports are found by name (dlopen or LoadLibrary), and the port, the host and the
// device are declared here from the slot tables alone, without the driver's
// headers. A slot in the wrong place shows up as a wrong call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SharedLibrary.h"

namespace {

// Port object: slots 0-9 unused, 10-16 used, 17-19 unused, 20 used.
struct SlotPort {
    // Entries are compared as whole strings, so the wording and number format of each log line are
    // part of the expectations below.
    std::vector<std::string> log;
    std::string written;
    // Serves a single read: place() clears it, so a test sets it again before the next command
    // that should receive data.
    std::string reply = "\x01\x02\x03";
    int kind = 1;

    // The position of a virtual function in this list is its slot number. The placeholders keep
    // slot10 at index 10; adding, removing or reordering a virtual function would shift the ones
    // after it.
    virtual int u0() { return unused(0); }
    virtual int u1() { return unused(1); }
    virtual int u2() { return unused(2); }
    virtual int u3() { return unused(3); }
    virtual int u4() { return unused(4); }
    virtual int u5() { return unused(5); }
    virtual int u6() { return unused(6); }
    virtual int u7() { return unused(7); }
    virtual int u8() { return unused(8); }
    virtual int u9() { return unused(9); }
    virtual int slot10(unsigned char* data, int* count, unsigned int wait) {
        log.push_back("write wait=" + std::to_string(wait));
        written.assign(reinterpret_cast<char*>(data), static_cast<size_t>(*count));
        return *count;
    }
    virtual int slot11(unsigned char* buffer, int* count, unsigned int wait) {
        // Logged before count is zeroed, since on entry it holds the capacity offered by the
        // driver. The number of bytes delivered goes back as the return value.
        log.push_back("read cap=" + std::to_string(*count) + " wait=" + std::to_string(wait));
        *count = 0;
        return place(buffer, 512);
    }
    virtual int slot12(unsigned char* buffer, int* length, unsigned int wait) {
        log.push_back("readlen cap=" + std::to_string(*length) + " wait=" + std::to_string(wait));
        return place(buffer, *length);
    }
    virtual int slot13(unsigned char* buffer, int* capacity, const char* stop, unsigned int wait) {
        // The stop character is only recorded, as its character code (13 for a carriage return).
        // The reply is not searched for it, so a test supplies the bytes just as the read should
        // return them.
        log.push_back("readstop cap=" + std::to_string(*capacity) + " stop=" + std::to_string(stop[0]) +
                      " wait=" + std::to_string(wait));
        return place(buffer, *capacity);
    }
    virtual int slot14() {
        log.push_back("clear");
        return 0;
    }
    virtual int slot15(const char* name) {
        log.push_back(std::string("device ") + name);
        return 0;
    }
    virtual int slot16() { return kind; }
    virtual int u17() { return unused(17); }
    virtual int u18() { return unused(18); }
    virtual int u19() { return unused(19); }
    virtual int slot20(unsigned char* buffer, int* capacity, unsigned char* stop, int* stopCount, unsigned int wait) {
        log.push_back("readstr cap=" + std::to_string(*capacity) + " stops=" + std::to_string(*stopCount) +
                      " first=" + std::to_string(stop[0]) + " wait=" + std::to_string(wait));
        return place(buffer, *capacity);
    }

    // Leaves a marker in the log and returns normally, so a call through a wrong slot shows up as
    // a failed expectation on "UNUSED" instead of ending the test run.
    int unused(int slot) {
        log.push_back("UNUSED SLOT " + std::to_string(slot));
        return 0;
    }
    int place(unsigned char* buffer, int capacity) {
        // Copies the smaller of reply and capacity and drops the rest: three bytes into 512 places
        // give 3, and the next read gives 0. That 0 lets a driver that reads until no data comes
        // finish.
        const int n = static_cast<int>(reply.size()) < capacity ? static_cast<int>(reply.size()) : capacity;
        for (int i = 0; i < n; ++i) buffer[i] = static_cast<unsigned char>(reply[static_cast<size_t>(i)]);
        reply.clear();
        return n;
    }

protected:
    // Not virtual, so it takes no slot in the table, and protected, so nobody can delete the
    // object through this type.
    ~SlotPort() = default;
};

// Makes the port usable as a local variable, which the protected destructor of SlotPort forbids.
// It adds no virtual function, so the slots stay as declared above.
struct Port final : SlotPort {};

// Host object: slots 0-7 and 11-13 used, 8-10 unused.
struct SlotHost {
    std::vector<std::string> log;
    std::string text = "hello";
    int channelType = 3;

    // Type codes as used here: 1 for int, 2 for double, 3 for text. A name not listed leaves the
    // type as the caller set it, which is how the host says that it has no such variable.
    virtual int slot0(const char* name, int* type) {
        const std::string n = name;
        if (n == "st") *type = 2;
        if (n == "count") *type = 1;
        if (n == "text") *type = 3;
        return 0;
    }
    virtual int slot1(const char* name, int* value) {
        log.push_back(std::string("getint ") + name);
        *value = 7;
        return 0;
    }
    virtual int slot2(const char* name, double* value) {
        log.push_back(std::string("getdouble ") + name);
        *value = 2.5;
        return 0;
    }
    // Text crosses the library border as a pointer to std::string, so the plug-in and this test
    // must agree on the layout and allocation of that type.
    virtual int slot3(const char* name, std::string* value) {
        log.push_back(std::string("getstring ") + name);
        *value = text;
        return 0;
    }
    virtual int slot4(const char* name, int value) {
        log.push_back(std::string("setint ") + name + "=" + std::to_string(value));
        return 0;
    }
    virtual int slot5(const char* name, double value) {
        log.push_back(std::string("setdouble ") + name + "=" + std::to_string(value));
        return 0;
    }
    virtual int slot6(const char* name, std::string* value) {
        log.push_back(std::string("setstring ") + name + "=" + *value);
        return 0;
    }
    virtual int slot7(int channel, int* type) {
        log.push_back("channeltype " + std::to_string(channel));
        *type = channelType;
        return 0;
    }
    virtual int u8() { return unused(8); }
    virtual int u9() { return unused(9); }
    virtual int u10() { return unused(10); }
    virtual int slot11(int channel, int value) {
        log.push_back("chint " + std::to_string(channel) + "=" + std::to_string(value));
        return 0;
    }
    virtual int slot12(int channel, double value) {
        log.push_back("chdouble " + std::to_string(channel) + "=" + std::to_string(value));
        return 0;
    }
    virtual int slot13(int channel, std::string* value) {
        log.push_back("chstring " + std::to_string(channel) + "=" + *value);
        return 0;
    }
    int unused(int slot) {
        log.push_back("UNUSED SLOT " + std::to_string(slot));
        return 0;
    }

protected:
    ~SlotHost() = default;
};

struct Host final : SlotHost {};

}  // namespace

// The device object's slots 0-6, then the two destructor slots. It lives
// outside the unnamed namespace: there no other file could derive from it, so
// an optimiser may prove every call through it reaches the pure virtual.
namespace plugin {
// The declaration order is the contract here too: the library hands back a bare pointer, and each
// call goes by slot number alone. Objects are released through the library's destroy function,
// which is why the destructor is protected.
struct Device {
    virtual int InitDevice(const unsigned char* data, int length) = 0;
    virtual int CleanupDevice() = 0;
    virtual int CollectDevData(const int* refs, int count) = 0;
    virtual int DevIOCtrl(const char* command) = 0;
    virtual int WriteChannel(int channel, int type, void* value) = 0;
    virtual int UpdataCommunication(void* port) = 0;
    virtual int ChannelRefChange(const int* refs, int count) = 0;

protected:
    ~Device() = default;
};
}  // namespace plugin

namespace {

using plugin::Device;

using CreateFn = Device* (*)(const char*, void*);
using DestroyFn = int (*)(void*);

// Each test gets a fresh fixture and so its own opening and closing of the library. The function
// pointers, and any device made through them, are valid only until TearDown.
class Abi : public ::testing::Test {
protected:
    void SetUp() override {
        handle = plugin::openLibrary(COMM_LIBRARY_PATH);
        // A fatal failure here leaves SetUp at once, so no symbol is sought in a null handle.
        // GoogleTest still runs TearDown afterwards, hence the null test there.
        ASSERT_NE(handle, nullptr) << plugin::loadError();
        create = reinterpret_cast<CreateFn>(plugin::findSymbol(handle, "CreateDeviceCtrl"));
        destroy = reinterpret_cast<DestroyFn>(plugin::findSymbol(handle, "DestroyDeviceCtrl"));
        ASSERT_NE(create, nullptr);
        ASSERT_NE(destroy, nullptr);
    }
    void TearDown() override {
        if (handle != nullptr) plugin::closeLibrary(handle);
    }
    void* handle = nullptr;
    CreateFn create = nullptr;
    DestroyFn destroy = nullptr;
};

TEST_F(Abi, DestroyOfNullReturnsOne) { EXPECT_EQ(destroy(nullptr), 1); }

TEST_F(Abi, PortKindIsAskedThroughSlot16) {
    Host host;
    Port port;
    // The parameter is void*, so the pointer is first converted to the type that declares the
    // slots; the library then receives the address of exactly that object.
    Device* dev = create("meter", static_cast<SlotHost*>(&host));
    ASSERT_NE(dev, nullptr);
    port.kind = 3;
    // The result is a signed int with its top bit set; the cast compares the bit pattern rather
    // than a negative number.
    EXPECT_EQ(static_cast<unsigned int>(dev->UpdataCommunication(static_cast<SlotPort*>(&port))), 0x80000001u);
    port.kind = 1;
    EXPECT_EQ(dev->UpdataCommunication(static_cast<SlotPort*>(&port)), 0);
    EXPECT_EQ(dev->UpdataCommunication(nullptr), 0);
    EXPECT_EQ(destroy(dev), 0);
}

TEST_F(Abi, CommandNamesTheDeviceThroughSlot15AndReportsInterpreterCodes) {
    Host host;
    Port port;
    Device* dev = create("meter", static_cast<SlotHost*>(&host));
    ASSERT_EQ(dev->UpdataCommunication(static_cast<SlotPort*>(&port)), 0);
    const unsigned char blob[] = {0x20, 0x4E, 1, 0, 0, 0, 0, 0, 0, 0};  // counted: protocol 0
    EXPECT_EQ(dev->InitDevice(blob, sizeof blob), 0);
    EXPECT_EQ(dev->DevIOCtrl(""), 4);
    EXPECT_EQ(dev->DevIOCtrl("NOSUCHCOMMAND(1)"), 2);
    // Must be fatal, because front() on an empty log is undefined. The entry checked next shows
    // that the name given to create reaches the port before any other logged call.
    ASSERT_FALSE(port.log.empty());
    EXPECT_EQ(port.log.front(), "device meter");
    for (const std::string& line : port.log) EXPECT_EQ(line.find("UNUSED"), std::string::npos) << line;
    for (const std::string& line : host.log) EXPECT_EQ(line.find("UNUSED"), std::string::npos) << line;
    EXPECT_EQ(dev->CleanupDevice(), 0);
    EXPECT_EQ(destroy(dev), 0);
}

TEST_F(Abi, PollWithoutHostReturnsMinusThree) {
    Device* dev = create("meter", nullptr);
    const int refs[2] = {1, 0};
    EXPECT_EQ(dev->CollectDevData(refs, 2), -3);
    EXPECT_EQ(dev->ChannelRefChange(refs, 2), 0);
    EXPECT_EQ(destroy(dev), 0);
}

// Looks for an exact entry anywhere in the log, without regard to order. The logs are not cleared
// between steps, so an expectation proves its step only if no earlier step wrote the same text.
bool logged(const std::vector<std::string>& log, const std::string& entry) {
    for (const std::string& line : log) {
        if (line == entry) return true;
    }
    return false;
}

// Every slot the driver uses is reached with the documented arguments, and
// no unused slot is ever called.
TEST_F(Abi, CommandsAndPollsReachEveryUsedSlot) {
    // Host and port are declared before the device and outlive it: the device keeps calling both
    // until it is destroyed at the end of the body.
    Host host;
    Port port;
    Device* dev = create("meter", static_cast<SlotHost*>(&host));
    ASSERT_EQ(dev->UpdataCommunication(static_cast<SlotPort*>(&port)), 0);
    // Counted blob: hex protocol, end mode 1 (length), wait 250, CR, length 3, STX.
    const unsigned char blob[] = {0x20, 0x4E, 6, 0,  0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 250,
                                  0,    0,    0, 13, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    ASSERT_EQ(dev->InitDevice(blob, sizeof blob), 0);

    EXPECT_EQ(dev->DevIOCtrl("SENDANDRECV(0A0B,text,st)"), 0);
    EXPECT_EQ(port.written, "\x0A\x0B");
    for (const char* entry : {"clear", "write wait=250", "readlen cap=3 wait=250"})
        EXPECT_TRUE(logged(port.log, entry)) << entry;
    // The hex protocol works both ways: "0A0B" went out as two bytes, and the default reply of
    // bytes 1, 2, 3 comes back as the text 010203. The length of 3 from the blob is the capacity
    // seen by the read.
    EXPECT_TRUE(logged(host.log, "setstring text=010203"));
    EXPECT_TRUE(logged(host.log, "setdouble st=0.000000"));

    host.text = "12.5";
    EXPECT_EQ(dev->DevIOCtrl("HSTR2FLOAT(text,count)"), 0);
    EXPECT_TRUE(logged(host.log, "getstring text"));
    // The text 12.5 is stored into an int variable, so it is rounded on the way and arrives as 13.
    EXPECT_TRUE(logged(host.log, "setint count=13"));
    // The host's getters answer 7 for any int and 2.5 for any double, whatever was stored before.
    // The 13 above is therefore not read back, and later reads are expected with wait=7.
    EXPECT_EQ(dev->DevIOCtrl("SETPARAM(2=count,4=st)"), 0);  // wait 7 from an int, length 3 from 2.5
    EXPECT_TRUE(logged(host.log, "getint count"));
    EXPECT_TRUE(logged(host.log, "getdouble st"));

    port.reply = "AB";
    // Parameter 1 selects the port function: 1, set by the blob, used the read by length; 2 uses
    // the plain read, and 0 the read up to a stop character. The setting written after READ
    // already applies to that READ.
    EXPECT_EQ(dev->DevIOCtrl("READ(text) SETPARAM(1=2)"), 0);
    EXPECT_TRUE(logged(port.log, "read cap=512 wait=7"));
    port.reply = "AB\r";
    EXPECT_EQ(dev->DevIOCtrl("READ(text) SETPARAM(1=0)"), 0);
    EXPECT_TRUE(logged(port.log, "readstop cap=512 stop=13 wait=7"));
    port.reply = "QX";
    // The start string is left empty and the stop string is "X", so one stop character with code
    // 88 is expected.
    EXPECT_EQ(dev->DevIOCtrl("RecvDataByStartStrAndStopStr(1,,X,text,st)"), 0);
    EXPECT_TRUE(logged(port.log, "readstr cap=512 stops=1 first=88 wait=7"));

    EXPECT_EQ(dev->DevIOCtrl("SETPARAM(1=2)"), 0);  // polls read for as long as data comes
    const int refs[2] = {0, 1};
    // Only channel 1 is referenced, so deliveries are expected there. The same two bytes "AB"
    // arrive as their hex text 4142 on a text channel and as 0 on the int and double channels.
    const struct {
        int type;
        const char* delivery;
    } deliveries[] = {{3, "chstring 1=4142"}, {1, "chint 1=0"}, {2, "chdouble 1=0.000000"}};
    for (const auto& d : deliveries) {
        host.channelType = d.type;
        port.reply = "AB";
        EXPECT_EQ(dev->CollectDevData(refs, 2), 0);
        EXPECT_TRUE(logged(host.log, "channeltype 1"));
        EXPECT_TRUE(logged(host.log, d.delivery)) << d.delivery;
    }

    for (const std::string& line : port.log) EXPECT_EQ(line.find("UNUSED"), std::string::npos) << line;
    for (const std::string& line : host.log) EXPECT_EQ(line.find("UNUSED"), std::string::npos) << line;
    // Cleanup and destruction must come before TearDown, which unloads the code that both calls
    // run in.
    EXPECT_EQ(dev->CleanupDevice(), 0);
    EXPECT_EQ(destroy(dev), 0);
}

}  // namespace
