#include "serial/ClearAndSend.h"

#include <utility>

#include "serial/PortPrimitives.h"
#include "service/DeviceConfig.h"
#include "serial/SendableHex.h"
#include "service/HexConvert.h"

namespace {
}  // namespace

namespace comm {

int clearAndSend(QOLT_DATA& data, int protocol, CString text) {
    CDevServer::SvrClearCommInBuff(data);
    if (protocol == HEX_PROTOCOL) {
        text = comm::withoutSpaces(std::move(text));
        if (!comm::isSendableHex(text)) return SEND_BAD_HEX;
    }
    return CDevServer::SvrWriteComm(data, protocol, text) == 0 ? SEND_NOTHING_WRITTEN : SEND_DONE;
}

}  // namespace comm
