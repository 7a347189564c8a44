// "QOLT_WRITE(channel=value)": the form a host's channel write takes.
#include "command/DataCommands.h"
#include "service/Split.h"
#include "service/DeviceConfig.h"
#include "service/Numeric.h"
#include "serial/PortPrimitives.h"
#include "serial/SendableHex.h"

namespace {
constexpr int QOLT_WRITE_SENT = 1;
constexpr int QOLT_WRITE_WRONG_CHANNEL = -3;
constexpr int QOLT_WRITE_EMPTY_VALUE = -5;
constexpr int QOLT_WRITE_BAD_HEX = -6;
// Our own codes, so that a failure is never taken for success (0 or 1):
// the value was not sent (no port, or the port took nothing), 7 for the
// host; no "=" between channel and value (a script's QOLT_WRITE(1:ABC)),
// nothing sent, 8 for the host.
constexpr int QOLT_WRITE_NOT_SENT = -7;
constexpr int QOLT_WRITE_NO_EQUALS = -8;

constexpr int STRING_CHANNEL = 1;
}  // namespace

namespace CDevBas {

int mf_QoltWrite(QOLT_DATA& data, CString& args) {
    CString channelText, value;
    if (CDevServer::SvrGetCmdStr(args, "=", channelText, value) == 0) return QOLT_WRITE_NO_EQUALS;
    double number = 0.0;
    cstringToNumeric(channelText, "%lf", &number);  // a literal only, never a variable
    const int channel = CDevServer::Double2Int(number);

    const int protocol = comm::readSetting(data, SETTING_PROTOCOL) == STRING_PROTOCOL ? STRING_PROTOCOL : HEX_PROTOCOL;
    if ((channel == STRING_CHANNEL) != (protocol == STRING_PROTOCOL)) return QOLT_WRITE_WRONG_CHANNEL;
    if (value.IsEmpty()) return QOLT_WRITE_EMPTY_VALUE;
    if (protocol == HEX_PROTOCOL && !comm::isSendableHex(value)) return QOLT_WRITE_BAD_HEX;
    return CDevServer::SvrWriteComm(data, protocol, value) == 0 ? QOLT_WRITE_NOT_SENT : QOLT_WRITE_SENT;
}

}  // namespace CDevBas
