#include "checks/CrcCommands.h"

#include <vector>

#include "checks/BaseCrc.h"
#include "checks/CheckCommands.h"
#include "checks/CrcCalculator.h"
#include "checks/CrcCatalogue.h"
#include "service/HexConvert.h"
#include "service/Split.h"
#include "service/Numeric.h"
#include "service/VarAccess.h"

namespace {
constexpr int RESULT_DONE = 0;
constexpr int RESULT_ARGUMENT_COUNT = -1;
constexpr int RESULT_BAD_INDEX = -2;
constexpr int CHECKCRC_ARGUMENT_COUNT = -5;
constexpr int CHECKCRC1_DONE = 1;
constexpr int CHECKCRC1_BAD_INPUT = 0;
constexpr int CHECKCRC1_STATUS_BAD_INPUT = -2;

constexpr int CRC_WIDTHS[] = {8, 16, 32};

CString evaluateText(QOLT_DATA& data, const CString& argument) {
    CString text;
    CDevServer::SvrGetParaValue(data, argument, text);
    return text;
}

// Hexadecimal data as these commands take it: an empty or odd-length text
// simply gives no bytes.
CByteArray hexData(QOLT_DATA& data, const CString& argument) {
    CString text = evaluateText(data, argument);
    CByteArray bytes;
    CDevServer::SvrHStr2HByte(text, bytes);
    return bytes;
}

uint32_t hexParameter(QOLT_DATA& data, const CString& argument) {
    int value = 0;
    cstringToNumeric(evaluateText(data, argument), "%X", &value);
    return static_cast<uint32_t>(value);
}

// Printed with at least two digits and no further leading zeros: a 16-bit
// 007E shows as 7E.
CString printCrc(uint64_t crc) {
    CString text;
    text.Format("%.2X", static_cast<unsigned>(crc & 0xFFFFFFFFu));
    return text;
}

uint64_t crcOf(const CrcCalculator& engine, const CByteArray& bytes) {
    if (bytes.GetSize() == 0) return engine.Calc("", 0, 0);
    return engine.Calc(reinterpret_cast<const char*>(bytes.GetData()), 0, bytes.GetSize());
}

// Check type 0: XOR; 1 to 8: a CRC-16 preset; anything else: no check, the
// empty text.
CString checkText(CByteArray& bytes, int checkType) {
    CString text;
    if (checkType == 0) {
        CDevBas::mfBaseXorCheck(bytes, text);
    } else if (checkType >= 1 && checkType <= BASE_CRC_COUNT) {
        CDevBas::mfBaseCrcCheck(bytes, checkType - 1, text);
    }
    return text;
}

// The data of "CHECKCRC1" with format 0: hexadecimal digits of either case,
// an even number of them (none is allowed). False for anything else.
bool strictHexData(CString text, CByteArray& bytes) {
    if (text.GetLength() % 2 != 0 || !comm::isHexText(text)) return false;
    bytes.SetSize(0);
    if (!text.IsEmpty()) CDevServer::SvrHStr2HByte(text, bytes);
    return true;
}

int checkCrc1Failure(QOLT_DATA& data, const std::vector<CString>& items, int status, int code) {
    comm::storeText(data, items[3], CString());
    comm::storeNumber(data, items[4], status);
    return code;
}
}  // namespace

namespace CDevBas {

int mfCrcCheck(QOLT_DATA& data, CString& args, int index) {
    const std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (items.size() != 5) return RESULT_ARGUMENT_COUNT;
    if (index < 0 || index > 2) return RESULT_BAD_INDEX;
    const CByteArray bytes = hexData(data, items[0]);
    AlgoParams params{};
    params.width = CRC_WIDTHS[index];
    params.poly = hexParameter(data, items[1]);
    params.init = hexParameter(data, items[2]);
    params.xorOut = hexParameter(data, items[3]);
    params.refIn = false;
    params.refOut = false;
    const CrcCalculator engine(params);
    comm::storeText(data, items[4], printCrc(crcOf(engine, bytes)));
    return RESULT_DONE;
}

int mfCrcCheckForStd(QOLT_DATA& data, CString& args, int index) {
    const std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (items.size() != 2) return RESULT_ARGUMENT_COUNT;
    if (index < 0 || index >= STD_CRC_COUNT) return RESULT_BAD_INDEX;
    const CByteArray bytes = hexData(data, items[0]);
    comm::storeText(data, items[1], printCrc(crcOf(comm::stdCrcEngine(index), bytes)));
    return RESULT_DONE;
}

int mf_CheckCrc(QOLT_DATA& data, CString& args) {
    const std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (items.size() != 3) return CHECKCRC_ARGUMENT_COUNT;
    CString text = evaluateText(data, items[0]);
    double type = 0.0;
    CDevServer::SvrGetParaValue(data, items[1], type);
    CByteArray bytes;
    CDevServer::SvrStr2Byte(text, bytes);
    comm::storeText(data, items[2], checkText(bytes, CDevServer::Double2Int(type)));
    return RESULT_DONE;
}

int mfCheckCRC1(QOLT_DATA& data, CString& args) {
    std::vector<CString> items = CDevServer::SplitCString(args, ",");
    if (items.size() > 5) return checkCrc1Failure(data, items, RESULT_ARGUMENT_COUNT, RESULT_ARGUMENT_COUNT);
    if (items.size() != 5) return RESULT_ARGUMENT_COUNT;
    CString text;
    int format = 0;
    int checkType = 0;
    if (CDevServer::SvrGetParaValue(data, items[0], text) == 0 || to_T(data, items[1], format) == 0 ||
        to_T(data, items[2], checkType) == 0) {
        return checkCrc1Failure(data, items, CHECKCRC1_STATUS_BAD_INPUT, CHECKCRC1_BAD_INPUT);
    }
    CByteArray bytes;
    if (format != 0) {
        CDevServer::SvrStr2Byte(text, bytes);
    } else if (!strictHexData(text, bytes)) {
        return checkCrc1Failure(data, items, CHECKCRC1_STATUS_BAD_INPUT, CHECKCRC1_BAD_INPUT);
    }
    comm::storeText(data, items[3], checkText(bytes, checkType));
    comm::storeNumber(data, items[4], RESULT_DONE);
    return CHECKCRC1_DONE;
}

}  // namespace CDevBas
