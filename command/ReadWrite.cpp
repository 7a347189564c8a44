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

namespace comm {

// -2 hexadecimal text rejected and -3 nothing sent, as clearAndSend reports them.
int writeOrder(QOLT_DATA& data, std::string_view args) {
    const ArgItems items = splitArgs(args, ",");
    if (items.size() != 1 && items.size() != 2) return DATA_COMMAND_ARGUMENT_COUNT;
    CString held;
    std::string_view text;
    readText(data, items[0], held, text);  // a numeric variable gives the empty text
    const int code = clearAndSend(data, readSetting(data, SETTING_PROTOCOL), text);
    // Success leaves the status variable alone.
    if (code != SEND_DONE && items.size() == 2) storeNumber(data, items[1], code);
    return code;
}

}  // namespace comm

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

int mfDevIOWriteOrder(QOLT_DATA& data, CString& args) { return comm::writeOrder(data, comm::viewOf(args)); }

}  // namespace CDevBas
