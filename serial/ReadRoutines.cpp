#include "serial/ReadRoutines.h"

#include <cstring>

#include "ICommunication.h"
#include "serial/ReceiveBounds.h"
#include "service/PortWait.h"

namespace {
constexpr int BLOCK_SIZE = 512;
constexpr int NO_PORT = -1;

using comm::placedBytes;

void append(CByteArray& received, const unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) received.SetAtGrow(received.GetSize(), bytes[i]);
}

// Calls `read(block, &count)` for one zeroed block after another and appends
// what each placed, until a call yields nothing, `more(taken)` asks for no
// further pass, or a bound of the receive is reached. The last call before
// the size bound asks for no more than the room that is left, so nothing
// the receive cannot keep is taken from the port.
template <class Read, class More>
void readBlocks(CByteArray& received, unsigned int wait, Read read, More more) {
    const ReceiveBudget budget(wait);
    unsigned char block[BLOCK_SIZE];
    for (;;) {
        const int room = ReceiveBudget::room(received.GetSize());
        if (room == 0) return;
        const int capacity = room < BLOCK_SIZE ? room : BLOCK_SIZE;
        std::memset(block, 0, sizeof block);
        int count = capacity;
        const int taken = placedBytes(read(block, &count), capacity);
        if (taken == 0) return;
        append(received, block, taken);
        if (!more(taken, count)) return;
        if (budget.expired()) return;
    }
}

// The stop text of a read by stop character: that one character, ended.
struct StopText {
    explicit StopText(unsigned char stop) noexcept : text{static_cast<char>(stop), '\0'} {}
    char text[2];
};

// Whether the data ends with the first `count` stop bytes. A stop string
// longer than the data is not found yet.
bool endsWith(const CByteArray& received, const CByteArray& stopBytes, int count) {
    if (count > received.GetSize()) return false;
    if (count == 0) return true;
    return std::memcmp(received.GetData() + received.GetSize() - count, stopBytes.GetData(),
                       static_cast<size_t>(count)) == 0;
}
}  // namespace

// Every routine hands its port calls the wait bounded by comm::portWait.
namespace CDevServer {

int mfReadCommUseSleep(QOLT_DATA& data, CByteArray& received, unsigned int wait) {
    wait = comm::portWait(wait);
    ICommunication* port = data.pComm;
    if (port == nullptr) return NO_PORT;
    received.SetSize(0);
    readBlocks(
        received, wait, [&](unsigned char* block, int* count) { return port->ReadData(block, count, wait); },
        [](int, int countLeft) { return countLeft > 0; });
    return received.GetSize();
}

int mfReadCommUseStopChar(QOLT_DATA& data, CByteArray& received, unsigned int wait, unsigned char stopChar) {
    wait = comm::portWait(wait);
    ICommunication* port = data.pComm;
    if (port == nullptr) return NO_PORT;
    received.SetSize(0);
    const StopText stop(stopChar);
    readBlocks(
        received, wait,
        [&](unsigned char* block, int* count) { return port->ReadDataByStopChar(block, count, stop.text, wait); },
        [&](int taken, int) { return taken == BLOCK_SIZE && received[received.GetSize() - 1] != stopChar; });
    return received.GetSize();
}

int mfReadCommUseLength(QOLT_DATA& data, CByteArray& received, unsigned int wait, int length) {
    const bool usable = comm::isUsableReceiveLength(length);
    received.SetSize(usable ? length : 0);
    if (data.pComm == nullptr) return NO_PORT;
    if (!usable) return 0;
    received.SetSize(comm::readByLengthInto(data, received.GetData(), wait, length));
    return received.GetSize();
}

int mfReadCommUseStopCharOrLength(QOLT_DATA& data, CByteArray& received, unsigned char stopChar, unsigned int wait,
                                  int length) {
    wait = comm::portWait(wait);
    if (data.pComm == nullptr) return NO_PORT;
    received.SetSize(0);
    if (!comm::isUsableReceiveLength(length) || length == 0) return 0;
    received.SetSize(length);
    const StopText stop(stopChar);
    int count = length;
    const int result = data.pComm->ReadDataByStopChar(received.GetData(), &count, stop.text, wait);
    received.SetSize(placedBytes(result, length));
    return received.GetSize();
}

int mfReadCommUseStopStr(QOLT_DATA& data, CByteArray& received, unsigned int wait, CByteArray& stopBytes) {
    wait = comm::portWait(wait);
    ICommunication* port = data.pComm;
    if (port == nullptr) return NO_PORT;
    received.SetSize(0);
    const int stopLength = stopBytes.GetSize();
    int stopCount = stopLength;
    readBlocks(
        received, wait,
        [&](unsigned char* block, int* count) {
            // Each call is told the true number of stop bytes, never what an
            // earlier call left behind.
            stopCount = stopLength;
            return port->ReadDataByStopString(block, count, stopBytes.GetData(), &stopCount, wait);
        },
        [&](int taken, int) {
            if (taken != BLOCK_SIZE) return false;
            if (stopCount < 1) return false;
            // The count the port leaves is outside input: compare no more
            // than the stop bytes hold.
            const int compared = stopCount < stopLength ? stopCount : stopLength;
            return !endsWith(received, stopBytes, compared);
        });
    return received.GetSize();
}

}  // namespace CDevServer
