// "SENDANDRECV(data, reply, status)": "WRITE", then the configured receive.
#include "command/DataCommands.h"
#include "service/DeviceConfig.h"
#include "service/Split.h"
#include "service/VarAccess.h"
#include "serial/ClearAndSend.h"
#include "serial/RecvModel.h"

namespace {
constexpr int SENDANDRECV_REPLIED = 0;
// Not negative, so the value slot stays 0.0: the status variable tells why.
constexpr int SENDANDRECV_FAILED = 1;
constexpr int SENDANDRECV_ARGUMENT_COUNT = -5;
}  // namespace

namespace comm {

int sendAndRecv(QOLT_DATA& data, std::string_view args) {
    const ArgItems items = splitArgs(args, ",");
    if (items.size() != 3) return SENDANDRECV_ARGUMENT_COUNT;
    const std::string_view statusVar = items[2];  // the reply variable is items[1]

    // What WRITE does with the request: it holds no ",", so WRITE would see
    // it as its one item (the whole text) and write no status.
    CString held;
    std::string_view request;
    readText(data, items[0], held, request);  // a numeric variable gives the empty text
    // Read once for the send and the receive: only port calls lie between.
    const DeviceSettings settings = readSettings(data);
    const int written = clearAndSend(data, settings.protocol, settings.wait, request);
    if (written < 0) {
        storeNumber(data, statusVar, written);
        return SENDANDRECV_FAILED;
    }
    ReplyText reply;
    const int code = receiveReply(data, settings, reply);
    if (reply.IsEmpty()) {
        storeNumber(data, statusVar, code);
        return SENDANDRECV_FAILED;
    }
    storeNumber(data, statusVar, 0.0);
    storeText(data, items[1], reply.text());
    return SENDANDRECV_REPLIED;
}

}  // namespace comm

namespace CDevBas {

int mf_SendAndRecv(QOLT_DATA& data, CString& args) { return comm::sendAndRecv(data, comm::viewOf(args)); }

}  // namespace CDevBas
