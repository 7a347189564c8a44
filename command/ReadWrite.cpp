// "READ" stores the next reply; "WRITE" sends data.
#include <utility>
#include <vector>

#include "command/DataCommands.h"
#include "service/Split.h"
#include "service/DeviceConfig.h"
#include "service/VarAccess.h"
#include "serial/ClearAndSend.h"
#include "serial/RecvModel.h"

namespace {
constexpr int DATA_COMMAND_DONE = 0;
constexpr int DATA_COMMAND_ARGUMENT_COUNT = -5;

bool oneOrTwoItems(const std::vector<CString>& items) { return items.size() == 1 || items.size() == 2; }
}  // namespace

namespace CDevBas {

int mf_Read(QOLT_DATA& data, CString& args) {
    const std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (!oneOrTwoItems(items)) return DATA_COMMAND_ARGUMENT_COUNT;
    CString text;
    const int code = mfRecvModel(data, text);
    comm::storeText(data, items[0], text);
    if (items.size() == 2) comm::storeNumber(data, items[1], code);
    return DATA_COMMAND_DONE;  // whatever the receive gave: the status tells
}

// -2 hexadecimal text rejected and -3 nothing sent, as clearAndSend reports them.
int mfDevIOWriteOrder(QOLT_DATA& data, CString& args) {
    std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (!oneOrTwoItems(items)) return DATA_COMMAND_ARGUMENT_COUNT;
    CString text;
    CDevServer::SvrGetParaValue(data, std::move(items[0]), text);  // a numeric variable gives the empty text
    const int code = comm::clearAndSend(data, comm::readSetting(data, SETTING_PROTOCOL), std::move(text));
    // Success leaves the status variable alone.
    if (code != SEND_DONE && items.size() == 2) comm::storeNumber(data, items[1], code);
    return code;
}

}  // namespace CDevBas
