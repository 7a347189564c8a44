#include "serial/PortPrimitives.h"

#include <cstring>

#include "ICommunication.h"
#include "service/HexConvert.h"
#include "compat/CByteArray.h"
#include "service/DeviceConfig.h"
#include "service/PortWait.h"

namespace comm {

int writeComm(QOLT_DATA& data, int protocol, std::string_view text) {
    if (protocol != STRING_PROTOCOL && protocol != HEX_PROTOCOL) return 0;
    // A refused hexadecimal text leaves nothing to send.
    const size_t count = protocol == STRING_PROTOCOL ? text.size() : (text.size() % 2 == 0 ? text.size() / 2 : 0);
    if (data.pComm == nullptr || count == 0) return 0;
    // The port is handed a buffer of its own: a short request, the usual
    // case, on the stack, a longer one in a block.
    constexpr size_t ON_STACK = 256;
    unsigned char local[ON_STACK];
    CByteArray block;
    unsigned char* bytes = local;
    if (count > ON_STACK) {
        block.SetSize(static_cast<int>(count));
        bytes = block.GetData();
    }
    if (protocol == STRING_PROTOCOL) {
        std::memcpy(bytes, text.data(), count);
    } else {
        hexPairsToBytes(text.data(), count, bytes);
    }
    return writeBytes(data, bytes, count, configuredWait(data));
}

int writeBytes(QOLT_DATA& data, unsigned char* bytes, size_t count, int wait) {
    if (data.pComm == nullptr || count == 0) return 0;
    int written = static_cast<int>(count);
    return data.pComm->WriteData(bytes, &written, portWait(static_cast<unsigned int>(wait)));
}

}  // namespace comm

namespace CDevServer {

int SvrWriteComm(QOLT_DATA& data, int protocol, CString& text) { return comm::writeComm(data, protocol, comm::viewOf(text)); }

}  // namespace CDevServer
