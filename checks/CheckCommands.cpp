#include "checks/CheckCommands.h"

#include "service/HexConvert.h"
#include "service/Split.h"
#include "service/VarAccess.h"

namespace {
constexpr int RESULT_DONE = 0;
constexpr int RESULT_ARGUMENT_COUNT = -1;
constexpr int RESULT_BAD_HEX = -2;

using CodeFunction = void (*)(CByteArray& bytes, CString& out);

void checkSumCode(CByteArray& bytes, CString& out) {
    unsigned sum = 0;
    for (int k = 0; k < bytes.GetSize(); ++k) sum += bytes[k];
    out.Format("%.2X", (256u - (sum & 0xFFu)) & 0xFFu);
}

// Both commands: (data, code variable, status variable). A refused text
// leaves the code variable alone and reports -2 in the status.
int runCheckCommand(QOLT_DATA& data, CString& args, CodeFunction code) {
    const std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (items.size() != 3) return RESULT_ARGUMENT_COUNT;
    CString text;
    CDevServer::SvrGetParaValue(data, items[0], text);
    CString hex = comm::withoutSpaces(text);
    CByteArray bytes;
    if (CDevServer::SvrHStr2HByte(hex, bytes) == 0) {
        comm::storeNumber(data, items[2], RESULT_BAD_HEX);
        return RESULT_BAD_HEX;
    }
    CString result;
    code(bytes, result);
    comm::storeText(data, items[1], result);
    comm::storeNumber(data, items[2], RESULT_DONE);
    return RESULT_DONE;
}
}  // namespace

namespace CDevBas {
int mf_CheckSum(QOLT_DATA& data, CString& args) { return runCheckCommand(data, args, checkSumCode); }

int mf_CheckXor(QOLT_DATA& data, CString& args) { return runCheckCommand(data, args, mfBaseXorCheck); }

void mfBaseXorCheck(CByteArray& bytes, CString& out) {
    unsigned code = 0;
    for (int k = 0; k < bytes.GetSize(); ++k) code ^= bytes[k];
    out.Format("%02X", code);
}
}  // namespace CDevBas
