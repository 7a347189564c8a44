// Eight serial lines, each with its own device on its own thread, as an HMI
// runs them, from a cold start of the plug-in: the first CRC of every
// catalogue row, the first conversion of every kind and the first number
// formatted all happen while the other lines do the same. Devices are created,
// initialised, cleaned up and destroyed on one more thread, the way a host's
// project loader does, while the lines run. Every result is checked against
// the documented values, so state shared between devices that one thread
// corrupts shows here as a wrong result, and under ThreadSanitizer (the tsan
// preset) as a report even when the result happens to come out right.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ConfigBlob.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakePort.h"
#include "tests/support/HexText.h"
#include "tests/support/Plugin.h"

namespace {

using testing_support::FakeHost;
using testing_support::FakePort;
using testing_support::Plugin;
using testing_support::ReadReply;

constexpr int LINES = 8;
constexpr int ROUNDS = 10;       // device lifetimes per line
constexpr int PASSES = 3;        // times each lifetime runs the whole workload
constexpr int SPARE_CHURN = 3;   // devices made and ended unused between two hand-overs

struct CatalogueRow {
    const char* keyword;
    const char* check;  // stored for the nine characters 123456789
};

const CatalogueRow CATALOGUE[] = {
    {"CRC-8", "F4"},           {"CRC-8/CDMA2000", "DA"},      {"CRC-8/DARC", "15"},
    {"CRC-8/DVB-S2", "BC"},    {"CRC-8/EBU", "97"},           {"CRC-8/I-CODE", "7E"},
    {"CRC-8/ITU", "A1"},       {"CRC-8/MAXIM", "A1"},         {"CRC-8/ROHC", "D0"},
    {"CRC-8/WCDMA", "25"},     {"CRC-16/CCITT-FALSE", "29B1"}, {"CRC-16/ARC", "BB3D"},
    {"CRC-16/AUG-CCITT", "E5CC"}, {"CRC-16/BUYPASS", "FEE8"},  {"CRC-16/CDMA2000", "4C06"},
    {"CRC-16/DDS-110", "9ECF"}, {"CRC-16/DECT-R", "7E"},       {"CRC-16/DECT-X", "7F"},
    {"CRC-16/DNP", "EA82"},    {"CRC-16/EN-13757", "C2B7"},   {"CRC-16/GENIBUS", "D64E"},
    {"CRC-16/MAXIM", "44C2"},  {"CRC-16/MCRF4XX", "6F91"},    {"CRC-16/RIELLO", "63D0"},
    {"CRC-16/T10-DIF", "D0DB"}, {"CRC-16/TELEDISK", "FB3"},   {"CRC-16/TMS37157", "26B1"},
    {"CRC-16/USB", "B4C8"},    {"CRC-A", "BF05"},             {"CRC-16/KERMIT", "2189"},
    {"CRC-16/MODBUS", "4B37"}, {"CRC-16/X-25", "906E"},       {"CRC-16/XMODEM", "31C3"},
    {"CRC-32", "CBF43926"},    {"CRC-32/BZIP2", "FC891918"},  {"CRC-32C", "E3069283"},
    {"CRC-32D", "87315576"},   {"CRC-32/JAMCRC", "340BC6D9"}, {"CRC-32/MPEG-2", "376E6E7"},
    {"CRC-32/POSIX", "765E7680"}, {"CRC-32Q", "3010BF7F"},    {"CRC-32/XFER", "BD0BE338"},
};

// Every conversion in both directions and both forms, and the checks that
// are not catalogue rows: what R holds afterwards.
struct Conversion {
    const char* command;
    const char* result;
};

const Conversion CONVERSIONS[] = {
    {"UTF8TOASCII(中,R,0)", "D6D0"},
    {"UTF8TOASCII(E4B8AD,R,0,S)", "D6D0"},
    {"UTF8TOASCII(©©,R,0)", "8130843881308438"},
    {"UTF8TOUNICODE(温度,R,0)", "296EA65E0000"},
    {"UTF8TOUNICODE(A,R,1)", "00410000"},
    {"UTF8TOUNICODE(E4B8AD,R,0,S)", "2D4E0000"},
    {"ASCIITOUTF8(CEC2B6C8,R,0)", "温度"},
    {"ASCIITOUTF8(D6D0,R,0,S)", "E4B8AD"},
    {"UNICODETOUTF8(4E2D,R,1)", "中"},
    {"UNICODETOUTF8(296EA65E0000,R,0,S)", "E6B8A9E5BAA6"},
    {"FORMATUTF8(中,R,1,S)", "B8E400AD"},
    {"HEXSTRTOSTR(414243,R,0,S)", "ABC"},
    {"CHECKCRC(123456789,5,R)", nullptr},  // the result is numeric: only the code is checked
    {"CRC16(313233343536373839,8005,FFFF,0000,R)", nullptr},
    {"CRC32(313233343536373839,04C11DB7,FFFFFFFF,FFFFFFFF,R)", nullptr},
};

// One device's life: its own host and port, as one serial line of a project.
struct Session {
    Session(int lineNumber, int roundNumber) : line(lineNumber), round(roundNumber) {
        host.stringVar("R").doubleVar("S").stringVar("reply").doubleVar("st").intVar("mode", 2);
        host.channelTypes = {{0, DATATYPE_STRING}, {1, DATATYPE_STRING}};
    }
    std::string tag(int pass, const char* what) const {
        return "line " + std::to_string(line) + " round " + std::to_string(round) + " pass " +
               std::to_string(pass) + ": " + what;
    }

    int line;
    int round;
    FakeHost host;
    FakePort port;
    IDeviceCtrl* device = nullptr;
    std::vector<std::string> failures;
};

// A queue between two threads; the mutex orders everything a session holds
// between the thread that hands it over and the one that takes it.
template <typename T>
class Handover {
public:
    void put(T item) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(item));
        }
        ready_.notify_all();
    }
    T take() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !items_.empty(); });
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> items_;
};

// Opens once: the lines start their work together.
class Gate {
public:
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

void expectCommand(Session& s, int pass, const std::string& command, int returns, const char* result) {
    const int got = s.device->DevIOCtrl(command.c_str());
    if (got != returns) {
        s.failures.push_back(s.tag(pass, command.c_str()) + " returned " + std::to_string(got));
        return;
    }
    if (result != nullptr && s.host.getString("R") != result) {
        s.failures.push_back(s.tag(pass, command.c_str()) + " stored \"" + s.host.getString("R") + "\", not \"" +
                             result + "\"");
    }
}

void expectLastWrite(Session& s, int pass, const char* what, const std::string& bytes) {
    if (s.port.writes.empty() || s.port.writes.back() != bytes) {
        s.failures.push_back(s.tag(pass, what) + " sent " +
                             (s.port.writes.empty() ? std::string("nothing") : "\"" + s.port.writes.back() + "\""));
    }
}

// A poll on the protocol SETPARAM just chose: the reply goes to the channel
// of that protocol (string: index 0 as text; hexadecimal: index 1 as hex).
void pollOn(Session& s, int pass, int protocol) {
    expectCommand(s, pass, "SETPARAM(0=" + std::to_string(protocol) + ", 1=mode)", 0, nullptr);
    const std::string text = "L" + std::to_string(s.line) + "R" + std::to_string(s.round) + "P" + std::to_string(pass);
    s.port.queue(ReadReply{text, {}, 0, {}});
    s.host.deliveries.clear();
    const int flags[2] = {1, 0};
    const int got = s.device->CollectDevData(flags, 2);
    const int channel = protocol == 0 ? 0 : 1;
    const std::string expected = protocol == 0 ? text : testing_support::hexText(text);
    if (got != 0 || s.host.deliveries.size() != 1 || s.host.deliveries[0].channelIndex != channel ||
        s.host.deliveries[0].value != expected) {
        s.failures.push_back(s.tag(pass, "poll") + " returned " + std::to_string(got) + " and delivered " +
                             (s.host.deliveries.empty() ? std::string("nothing") : s.host.deliveries[0].value));
    }
}

void channelWrites(Session& s, int pass) {
    expectCommand(s, pass, "SETPARAM(0=0)", 0, nullptr);
    std::string text = "w" + std::to_string(s.line) + "," + std::to_string(s.round);
    s.device->WriteChannel(0, DATATYPE_STRING, text.data());
    expectLastWrite(s, pass, "string channel write", text);
    double number = 2.5 + s.line;
    s.device->WriteChannel(0, DATATYPE_DOUBLE, &number);
    expectLastWrite(s, pass, "number channel write", std::to_string(2 + s.line) + ".500000");
    int whole = -s.line;
    s.device->WriteChannel(0, DATATYPE_INT, &whole);
    expectLastWrite(s, pass, "int channel write", std::to_string(-s.line));
    expectCommand(s, pass, "SETPARAM(0=1)", 0, nullptr);
    char hex[] = "0A0B";
    s.device->WriteChannel(1, DATATYPE_STRING, hex);
    expectLastWrite(s, pass, "hexadecimal channel write", "\x0A\x0B");
}

// One pass of everything a line does. Odd lines walk the catalogue from the
// other end, so that rows are first built both alone and by many at once.
void workload(Session& s, int pass) {
    const int rows = static_cast<int>(sizeof CATALOGUE / sizeof CATALOGUE[0]);
    for (int i = 0; i < rows; ++i) {
        const CatalogueRow& row = CATALOGUE[s.line % 2 == 0 ? i : rows - 1 - i];
        expectCommand(s, pass, std::string(row.keyword) + "(313233343536373839,R)", 0, row.check);
    }
    for (const Conversion& c : CONVERSIONS) expectCommand(s, pass, c.command, 0, c.result);
    pollOn(s, pass, 0);
    pollOn(s, pass, 1);
    channelWrites(s, pass);
    // A request and its reply through the send and receive layers, hexadecimal
    // protocol, fixed length.
    expectCommand(s, pass, "SETPARAM(1=1, 4=3)", 0, nullptr);
    s.port.queue("\x01\x83\x02");
    expectCommand(s, pass, "SENDANDRECV(01 03 00 00 00 01 84 0A,reply,st)", 0, nullptr);
    expectLastWrite(s, pass, "SENDANDRECV", std::string("\x01\x03\x00\x00\x00\x01\x84\x0A", 8));
    if (s.host.getString("reply") != "018302") {
        s.failures.push_back(s.tag(pass, "SENDANDRECV") + " stored \"" + s.host.getString("reply") + "\"");
    }
}

const std::vector<unsigned char> BLOB = testing_support::countedBlob({1, 2, 500, 13, 8, 2});

IDeviceCtrl* startDevice(const Plugin& lib, Session& s) {
    IDeviceCtrl* device = lib.create(("line" + std::to_string(s.line)).c_str(), &s.host);
    if (device == nullptr) return nullptr;
    device->UpdataCommunication(&s.port);
    device->InitDevice(BLOB.data(), static_cast<int>(BLOB.size()));
    return device;
}

TEST(ManyDevices, EightLinesOnEightThreadsFromAColdStart) {
    Plugin lib;
    ASSERT_TRUE(lib.open(COMM_LIBRARY_PATH)) << plugin::loadError();

    Handover<std::unique_ptr<Session>> toLine[LINES];
    Handover<std::unique_ptr<Session>> finished;
    Gate start;

    std::vector<std::thread> lines;
    for (int line = 0; line < LINES; ++line) {
        lines.emplace_back([&, line] {
            start.wait();
            for (int round = 0; round < ROUNDS; ++round) {
                std::unique_ptr<Session> s = toLine[line].take();
                for (int pass = 0; s->device != nullptr && pass < PASSES; ++pass) workload(*s, pass);
                finished.put(std::move(s));
            }
        });
    }

    // The project loader: makes the first device of every line, lets the
    // lines start together, then ends each finished device and makes the
    // line's next one while the others run, with spare devices made and
    // ended in between.
    std::vector<std::string> failures;
    int missing = 0;
    std::thread loader([&] {
        for (int line = 0; line < LINES; ++line) {
            auto s = std::make_unique<Session>(line, 0);
            s->device = startDevice(lib, *s);
            toLine[line].put(std::move(s));
        }
        start.open();
        for (int ended = 0; ended < LINES * ROUNDS; ++ended) {
            std::unique_ptr<Session> s = finished.take();
            if (s->device == nullptr) {
                ++missing;
            } else {
                s->device->CleanupDevice();
                lib.destroy(s->device);
            }
            failures.insert(failures.end(), s->failures.begin(), s->failures.end());
            if (s->round + 1 < ROUNDS) {
                auto next = std::make_unique<Session>(s->line, s->round + 1);
                next->device = startDevice(lib, *next);
                toLine[s->line].put(std::move(next));
            }
            for (int k = 0; k < SPARE_CHURN; ++k) {
                Session spare(LINES + k, s->round);
                IDeviceCtrl* device = startDevice(lib, spare);
                if (device == nullptr) {
                    ++missing;
                    continue;
                }
                device->DevIOCtrl("CRC-16/MODBUS(0103,R) UTF8TOASCII(中,R,0)");
                device->CleanupDevice();
                lib.destroy(device);
            }
        }
    });

    loader.join();
    for (std::thread& t : lines) t.join();
    EXPECT_EQ(missing, 0) << "CreateDeviceCtrl returned no device";
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

// A host that keeps its line threads and reloads the driver: the threads
// ran commands that once left per-thread state in the driver (CRC engines of
// free parameters, room for long variable names), the library is closed
// while they live on, and they end only afterwards. Nothing of the closed
// library may run then; with such state, the Windows build did not return.
TEST(ManyDevices, TheLibraryClosesWhileTheThreadsThatUsedItLiveOn) {
    auto lib = std::make_unique<Plugin>();
    ASSERT_TRUE(lib->open(COMM_LIBRARY_PATH)) << plugin::loadError();
    const std::string longName(200, 'v');
    Gate used, closed;
    std::mutex mutex;
    int done = 0;
    std::condition_variable allDone;
    std::vector<std::string> failures;
    std::vector<std::thread> lines;
    for (int line = 0; line < LINES; ++line) {
        lines.emplace_back([&, line] {
            Session s(line, 0);
            s.host.stringVar(longName);
            s.device = startDevice(*lib, s);
            if (s.device != nullptr) {
                expectCommand(s, 0, "CRC16(313233343536373839,8005,FFFF,0000,R)", 0, nullptr);
                expectCommand(s, 0, "CRC-16/MODBUS(313233343536373839," + longName + ")", 0, nullptr);
                if (s.host.getString(longName) != "4B37") s.failures.push_back(s.tag(0, "a CRC into a long name"));
                s.device->CleanupDevice();
                lib->destroy(s.device);
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                failures.insert(failures.end(), s.failures.begin(), s.failures.end());
                ++done;
            }
            allDone.notify_all();
            closed.wait();
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        allDone.wait(lock, [&] { return done == LINES; });
    }
    lib.reset();  // closes the library while every line thread still lives
    closed.open();
    for (std::thread& t : lines) t.join();
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace

