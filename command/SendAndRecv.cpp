// "SENDANDRECV(data, reply, status)": "WRITE", then the configured receive.
#include "command/DataCommands.h"
#include "service/Split.h"
#include "service/VarAccess.h"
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

    // The request holds no ",": WRITE sees one item and writes no status.
    const int written = writeOrder(data, items[0]);
    if (written < 0) {
        storeNumber(data, statusVar, written);
        return SENDANDRECV_FAILED;
    }
    CString reply;
    const int code = CDevBas::mfRecvModel(data, reply);
    if (reply.IsEmpty()) {
        storeNumber(data, statusVar, code);
        return SENDANDRECV_FAILED;
    }
    storeNumber(data, statusVar, 0.0);
    storeText(data, items[1], reply);
    return SENDANDRECV_REPLIED;
}

}  // namespace comm

namespace CDevBas {

int mf_SendAndRecv(QOLT_DATA& data, CString& args) { return comm::sendAndRecv(data, comm::viewOf(args)); }

}  // namespace CDevBas
