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
            return RECEIVE_NOT_KEPT;
    }
}

// SETPARAM accepts only these; a stored configuration may hold others, which
// are kept as they are. Receiving by them would take a reply from the port
// and then report success with an empty text (another protocol type) or
// with no reply at all (another end mode).
bool keepsReplies(const DeviceSettings& s) {
    const bool protocol = s.protocol == STRING_PROTOCOL || s.protocol == HEX_PROTOCOL;
    return protocol && s.endMode >= 0 && s.endMode < END_MODES;
}
}  // namespace

namespace CDevBas {

int mfRecvModel(QOLT_DATA& data, CString& text) {
    const DeviceSettings settings = comm::readSettings(data);
    text = CString();
    if (!keepsReplies(settings)) return RECEIVE_NOT_KEPT;
    CByteArray received;
    const int code = receiveByMode(data, settings, received);
    if (received.GetSize() == 0) return code;
    if (settings.protocol == STRING_PROTOCOL) {
        CDevServer::SvrByte2Str(received, text);
    } else {
        CDevServer::SvrHByte2HStr(received, text);
    }
    return code;
}

}  // namespace CDevBas
