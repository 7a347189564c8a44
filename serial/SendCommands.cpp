#include "serial/SendCommands.h"

#include <vector>

#include "service/Split.h"
#include "service/VarAccess.h"
#include "serial/ClearAndSend.h"
#include "serial/PortPrimitives.h"
#include "service/DeviceConfig.h"

namespace {
constexpr int SEND_ARGUMENT_COUNT = -1;

constexpr int HEX_FORMAT = 0;
}  // namespace

namespace CDevBas {

int mf_SendData(QOLT_DATA& data, CString& args) {
    std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (items.size() != 3) return SEND_ARGUMENT_COUNT;
    int format = 0;  // a string variable reads as 0
    to_T(data, items[0], format);
    CString text;
    CDevServer::SvrGetParaValue(data, items[1], text);
    // The data format has the opposite sense of the protocol type.
    const int code = comm::clearAndSend(data, format == HEX_FORMAT ? HEX_PROTOCOL : STRING_PROTOCOL, text);
    comm::storeNumber(data, items[2], code);  // any non-zero write result, negative ones too, is success
    return code;
}

int mf_ClearRecvBuff(QOLT_DATA& data, CString& /*args*/) {
    CDevServer::SvrClearCommInBuff(data);  // whether the port discarded anything is not reported
    return 0;
}

}  // namespace CDevBas
