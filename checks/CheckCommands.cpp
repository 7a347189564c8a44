#include "checks/CheckCommands.h"

#include "service/HexConvert.h"
#include "service/Split.h"
#include "service/VarAccess.h"

namespace {
constexpr int RESULT_DONE = 0;
constexpr int RESULT_ARGUMENT_COUNT = -1;
constexpr int RESULT_BAD_HEX = -2;

// A one-byte code over bytes that arrive in pieces.
struct SumCode {
    unsigned sum = 0;
    void add(const unsigned char* bytes, size_t count) {
        for (size_t k = 0; k < count; ++k) sum += bytes[k];
    }
    CString text() const {
        CString out;
        out.Format("%.2X", (256u - (sum & 0xFFu)) & 0xFFu);
        return out;
    }
};

struct XorCode {
    unsigned code = 0;
    void add(const unsigned char* bytes, size_t count) {
        for (size_t k = 0; k < count; ++k) code ^= bytes[k];
    }
    CString text() const {
        CString out;
        out.Format("%02X", code);
        return out;
    }
};

// Both commands: (data, code variable, status variable). A refused text
// leaves the code variable alone and reports -2 in the status. The data is
// read in place and decoded piece by piece.
template <class Code>
int runCheckCommand(QOLT_DATA& data, std::string_view args) {
    const comm::ArgItems items = comm::splitArgs(args, ",");
    if (items.size() != 3) return RESULT_ARGUMENT_COUNT;
    CString held, joined;
    std::string_view text;
    comm::readText(data, items[0], held, text);
    const std::string_view hex = comm::withoutSpaces(text, joined);
    if (hex.empty() || hex.size() % 2 != 0) {
        comm::storeNumber(data, items[2], RESULT_BAD_HEX);
        return RESULT_BAD_HEX;
    }
    Code code;
    comm::forEachHexPiece(hex, [&](const unsigned char* bytes, size_t count) { code.add(bytes, count); });
    comm::storeText(data, items[1], code.text());
    comm::storeNumber(data, items[2], RESULT_DONE);
    return RESULT_DONE;
}
}  // namespace

namespace comm {
int checkSum(QOLT_DATA& data, std::string_view args) { return runCheckCommand<SumCode>(data, args); }
int checkXor(QOLT_DATA& data, std::string_view args) { return runCheckCommand<XorCode>(data, args); }
}  // namespace comm

namespace CDevBas {
int mf_CheckSum(QOLT_DATA& data, CString& args) { return comm::checkSum(data, comm::viewOf(args)); }

int mf_CheckXor(QOLT_DATA& data, CString& args) { return comm::checkXor(data, comm::viewOf(args)); }

void mfBaseXorCheck(CByteArray& bytes, CString& out) {
    XorCode code;
    code.add(bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
    out = code.text();
}
}  // namespace CDevBas
