#include "serial/ReceiveCommands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "service/HexConvert.h"
#include "service/Split.h"
#include "service/DeviceConfig.h"
#include "service/PortWait.h"
#include "service/VarAccess.h"
#include "serial/ReadRoutines.h"
#include "serial/ReceiveChecks.h"

namespace {
constexpr int HEX_FORMAT = 0;

using Arguments = std::vector<CString>;

// A string variable reads as 0.
int numberArgument(QOLT_DATA& data, CString item) {
    int value = 0;
    to_T(data, item, value);
    return value;
}

// A wait argument: false for a negative one, which is refused as an
// unusable end condition; a longer one than the port may be handed is
// bounded (service/PortWait.h).
bool waitArgument(QOLT_DATA& data, CString item, int& wait) {
    double number = 0.0;  // a string variable reads as 0
    CDevServer::SvrGetParaValue(data, std::move(item), number);
    return comm::scriptWait(number, wait);
}

unsigned char charArgument(QOLT_DATA& data, const CString& item) {
    return static_cast<unsigned char>(numberArgument(data, item) & 0xFF);
}

CString replyText(CByteArray& received, int format) {
    CString text;
    if (format == HEX_FORMAT) {
        CDevServer::SvrHByte2HStr(received, text);
    } else {
        CDevServer::SvrByte2Str(received, text);
    }
    return text;
}

// A failure goes into the status variable only; a reply into the text
// variable first, then 0 into the status.
int finish(QOLT_DATA& data, int code, CByteArray& received, int format, const CString& textVar,
           const CString& statusVar) {
    if (code < 0) {
        comm::storeNumber(data, statusVar, code);
        return code;
    }
    comm::storeText(data, textVar, replyText(received, format));
    comm::storeNumber(data, statusVar, RECEIVE_OK);
    return RECEIVE_OK;
}

// The common course: the argument count, the data format first and the two
// variables last; `receive` is given the data format and evaluates the
// arguments between them in order.
template <class Receive>
int receiveCommand(QOLT_DATA& data, CString& args, size_t count, Receive receive) {
    const Arguments items = CDevServer::SplitCString(args, ",");
    if (items.size() != count) return RECEIVE_ARGUMENT_COUNT;
    const int format = numberArgument(data, items[0]);
    CByteArray received;
    const int code = receive(items, format, received);
    return finish(data, code, received, format, items[count - 2], items[count - 1]);
}

// The byte string of a start or stop text, read as hexadecimal in the hex
// format. An empty text is usable only where `emptyAllowed`: an empty start
// text means no start bytes, while a frame always needs its stop bytes.
bool textBytes(CString& text, int format, bool emptyAllowed, CByteArray& bytes) {
    if (text.IsEmpty()) return emptyAllowed;
    if (format == HEX_FORMAT) return CDevServer::SvrHStr2HByte(text, bytes) != 0;
    CDevServer::SvrStr2Byte(text, bytes);
    return true;
}

// First index at or after `from` where `what` lies wholly within `in`, or -1.
int find(const CByteArray& in, const CByteArray& what, int from) {
    const unsigned char* begin = in.GetData();
    const unsigned char* end = begin + in.GetSize();
    if (what.GetSize() == 0 || from > in.GetSize()) return -1;
    const unsigned char* hit = std::search(begin + from, end, what.GetData(), what.GetData() + what.GetSize());
    return hit == end ? -1 : static_cast<int>(hit - begin);
}

// The frame from the first start string through the first stop string. A
// stop string that ends before the start string begins belongs to an earlier
// frame: the stop string is searched again from the start position.
int cutStartStopFrame(CByteArray& received, const CByteArray& start, const CByteArray& stop) {
    const int startPosition = start.GetSize() == 0 ? 0 : find(received, start, 0);
    int stopPosition = find(received, stop, 0);
    if (startPosition < 0 || stopPosition < 0) return RECEIVE_CONDITION_NOT_MET;
    if (stopPosition + stop.GetSize() - 1 < startPosition) {
        stopPosition = find(received, stop, startPosition);
        if (stopPosition < 0) return RECEIVE_CONDITION_NOT_MET;
    }
    const int frameLength = stopPosition + stop.GetSize() - startPosition;
    unsigned char* bytes = received.GetData();
    std::copy(bytes + startPosition, bytes + startPosition + frameLength, bytes);
    received.SetSize(frameLength);
    return RECEIVE_OK;
}
}  // namespace

namespace CDevBas {

int mf_RecvDataByLength(QOLT_DATA& data, CString& args) {
    return receiveCommand(data, args, 5, [&](const Arguments& a, int, CByteArray& received) {
        int wait = 0;
        if (!waitArgument(data, a[1], wait)) return RECEIVE_UNUSABLE_CONDITION;
        const int length = numberArgument(data, a[2]);
        return mfRecvDataLengthCheck(data, received, wait, length);
    });
}

int mf_RecvDataByStopChar(QOLT_DATA& data, CString& args) {
    return receiveCommand(data, args, 5, [&](const Arguments& a, int, CByteArray& received) {
        int wait = 0;
        if (!waitArgument(data, a[1], wait)) return RECEIVE_UNUSABLE_CONDITION;
        const unsigned char stop = charArgument(data, a[2]);
        return mfRecvDataEndcharCheck(data, received, wait, stop);
    });
}

int mf_RecvDataByTime(QOLT_DATA& data, CString& args) {
    return receiveCommand(data, args, 4, [&](const Arguments& a, int, CByteArray& received) {
        int wait = 0;
        if (!waitArgument(data, a[1], wait)) return RECEIVE_UNUSABLE_CONDITION;
        if (CDevServer::mfReadCommUseSleep(data, received, static_cast<unsigned int>(wait)) < 1) {
            received.SetSize(0);
            return RECEIVE_NOTHING;
        }
        return RECEIVE_OK;
    });
}

int mf_RecvDataByStopCharOrLength(QOLT_DATA& data, CString& args) {
    return receiveCommand(data, args, 6, [&](const Arguments& a, int, CByteArray& received) {
        int wait = 0;
        if (!waitArgument(data, a[1], wait)) return RECEIVE_UNUSABLE_CONDITION;
        const int length = numberArgument(data, a[2]);
        const unsigned char stop = charArgument(data, a[3]);
        return mfRecvDataLengthOrEndcharCheck(data, received, wait, length, stop);
    });
}

int mf_RecvDataByStartCharAndStopChar(QOLT_DATA& data, CString& args) {
    return receiveCommand(data, args, 6, [&](const Arguments& a, int, CByteArray& received) {
        int wait = 0;
        if (!waitArgument(data, a[1], wait)) return RECEIVE_UNUSABLE_CONDITION;
        const unsigned char start = charArgument(data, a[2]);
        const unsigned char stop = charArgument(data, a[3]);
        return mfRecvDataStarAndEndcharCheck(data, received, wait, start, stop);
    });
}

int mf_RecvDataByStartStrAndStopStr(QOLT_DATA& data, CString& args) {
    return receiveCommand(data, args, 5, [&](const Arguments& a, int format, CByteArray& received) {
        CString startText, stopText;
        CDevServer::SvrGetParaValue(data, a[1], startText);
        CDevServer::SvrGetParaValue(data, a[2], stopText);
        CByteArray start, stop;
        const bool startUsable = textBytes(startText, format, true, start);
        if (!startUsable || !textBytes(stopText, format, false, stop)) return RECEIVE_UNUSABLE_CONDITION;
        if (data.pComm == nullptr) return RECEIVE_NOTHING;
        const unsigned int wait = static_cast<unsigned int>(comm::configuredWait(data));
        if (CDevServer::mfReadCommUseStopStr(data, received, wait, stop) <= 0) return RECEIVE_NOTHING;
        return cutStartStopFrame(received, start, stop);
    });
}

}  // namespace CDevBas
