#include "serial/RecvModel.h"

#include "service/HexConvert.h"
#include "service/DeviceConfig.h"
#include "serial/ReadRoutines.h"
#include "serial/ReceiveChecks.h"

namespace {
unsigned char lowByte(int setting) { return static_cast<unsigned char>(setting & 0xFF); }

int receiveByMode(QOLT_DATA& data, const DeviceSettings& s, CByteArray& received) {
    switch (s.endMode) {
        case END_BY_STOP_CHAR:
            return CDevBas::mfRecvDataEndcharCheck(data, received, s.wait, lowByte(s.stopChar));
        case END_BY_LENGTH:
            return CDevBas::mfRecvDataLengthCheck(data, received, s.wait, s.stopLength);
        case END_BY_TIME:
            return CDevServer::mfReadCommUseSleep(data, received, static_cast<unsigned int>(s.wait)) <= 0
                       ? RECEIVE_NOTHING
                       : RECEIVE_OK;
        case END_BY_STOP_CHAR_OR_LENGTH:
            return CDevBas::mfRecvDataLengthOrEndcharCheck(data, received, s.wait, s.stopLength, lowByte(s.stopChar));
        case END_BY_START_AND_STOP_CHAR:
            return CDevBas::mfRecvDataStarAndEndcharCheck(data, received, s.wait, lowByte(s.startChar),
                                                          lowByte(s.stopChar));
        default:
            return RECEIVE_OK;  // an unknown mode is no error: nothing is read
    }
}
}  // namespace

namespace CDevBas {

int mfRecvModel(QOLT_DATA& data, CString& text) {
    const DeviceSettings settings = comm::readSettings(data);
    CByteArray received;
    const int code = receiveByMode(data, settings, received);
    text = CString();
    if (received.GetSize() == 0) return code;
    if (settings.protocol == STRING_PROTOCOL) {
        CDevServer::SvrByte2Str(received, text);
    } else if (settings.protocol == HEX_PROTOCOL) {
        CDevServer::SvrHByte2HStr(received, text);
    }
    return code;
}

}  // namespace CDevBas
