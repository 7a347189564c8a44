// "SENDANDRECV(data, reply, status)": "WRITE", then the configured receive.
#include <utility>
#include <vector>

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

namespace CDevBas {

int mf_SendAndRecv(QOLT_DATA& data, CString& args) {
    std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (items.size() != 3) return SENDANDRECV_ARGUMENT_COUNT;
    const CString& statusVar = items[2];  // the reply variable is items[1]

    // The request holds no ",": WRITE sees one item and writes no status. It
    // is not used again here, so WRITE may take the item itself.
    const int written = mfDevIOWriteOrder(data, items[0]);
    if (written < 0) {
        comm::storeNumber(data, statusVar, written);
        return SENDANDRECV_FAILED;
    }
    CString reply;
    const int code = mfRecvModel(data, reply);
    if (reply.IsEmpty()) {
        comm::storeNumber(data, statusVar, code);
        return SENDANDRECV_FAILED;
    }
    // The last use of both names: they are handed on, not copied.
    double replied = 0.0;
    CDevServer::SvrSetParaValue(data, std::move(items[2]), replied);
    CDevServer::SvrSetParaValue(data, std::move(items[1]), reply);
    return SENDANDRECV_REPLIED;
}

}  // namespace CDevBas
