#include "serial/PortPrimitives.h"

#include "ICommunication.h"
#include "service/HexConvert.h"
#include "compat/CByteArray.h"
#include "service/DeviceConfig.h"
#include "service/PortWait.h"

namespace CDevServer {

int SvrWriteComm(QOLT_DATA& data, int protocol, CString& text) {
    CByteArray bytes;
    if (protocol == STRING_PROTOCOL) {
        SvrStr2Byte(text, bytes);
    } else if (protocol == HEX_PROTOCOL) {
        SvrHStr2HByte(text, bytes);  // a refused text leaves nothing to send
    } else {
        return 0;
    }
    if (data.pComm == nullptr || bytes.GetSize() == 0) return 0;
    int count = bytes.GetSize();
    return data.pComm->WriteData(bytes.GetData(), &count, comm::portWait(static_cast<unsigned int>(comm::configuredWait(data))));
}

int SvrClearCommInBuff(QOLT_DATA& data) {
    if (data.pComm == nullptr) return 0;
    return data.pComm->ClearInBuffer() == 0 ? 1 : 0;
}

}  // namespace CDevServer
