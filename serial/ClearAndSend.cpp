#include "serial/ClearAndSend.h"

#include <utility>

#include "serial/PortPrimitives.h"
#include "service/DeviceConfig.h"
#include "serial/SendableHex.h"
#include "service/HexConvert.h"

namespace comm {

int clearAndSend(QOLT_DATA& data, int protocol, std::string_view text) {
    CDevServer::SvrClearCommInBuff(data);
    CString joined;
    if (protocol == HEX_PROTOCOL) {
        text = withoutSpaces(text, joined);
        if (!isSendableDigits(text)) return SEND_BAD_HEX;
    }
    return writeComm(data, protocol, text) == 0 ? SEND_NOTHING_WRITTEN : SEND_DONE;
}

int clearAndSend(QOLT_DATA& data, int protocol, CString text) { return clearAndSend(data, protocol, viewOf(text)); }

}  // namespace comm
