#include "serial/ClearAndSend.h"

#include <utility>

#include "serial/PortPrimitives.h"
#include "service/DeviceConfig.h"
#include "serial/SendableHex.h"
#include "service/HexConvert.h"
#include "service/PortWait.h"

namespace {
constexpr size_t SHORT_REQUEST = 256;  // bytes
}  // namespace

namespace comm {

int clearAndSend(QOLT_DATA& data, int protocol, std::string_view text) {
    return clearAndSend(data, protocol, configuredWait(data), text);
}

int clearAndSend(QOLT_DATA& data, int protocol, int wait, std::string_view text) {
    CDevServer::SvrClearCommInBuff(data);
    if (protocol == HEX_PROTOCOL && !text.empty() && text.size() % 2 == 0 && text.size() / 2 <= SHORT_REQUEST) {
        // A short request of digits only, the usual one, is checked as it is
        // decoded. A space or any other character fails the check, and such
        // a text takes the full way below, which then refuses or joins it.
        unsigned char bytes[SHORT_REQUEST];
        if (hexDigitPairsToBytes(text.data(), text.size() / 2, bytes)) {
            return writeBytes(data, bytes, text.size() / 2, wait) == 0 ? SEND_NOTHING_WRITTEN : SEND_DONE;
        }
    }
    CString joined;
    if (protocol == HEX_PROTOCOL) {
        text = withoutSpaces(text, joined);
        if (!isSendableDigits(text)) return SEND_BAD_HEX;
    }
    return writeComm(data, protocol, text) == 0 ? SEND_NOTHING_WRITTEN : SEND_DONE;
}

int clearAndSend(QOLT_DATA& data, int protocol, CString text) { return clearAndSend(data, protocol, viewOf(text)); }

}  // namespace comm
