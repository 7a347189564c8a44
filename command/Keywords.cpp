#include "command/Keywords.h"

#include <strings.h>

#include "checks/CheckCommands.h"
#include "checks/CrcCatalogue.h"
#include "checks/CrcCommands.h"
#include "checks/EncodingCommands.h"
#include "command/DataCommands.h"
#include "command/Interpreter.h"
#include "compat/TextView.h"
#include "serial/ReceiveCommands.h"
#include "serial/SendCommands.h"

const CString DEV_STR_QOLTWRITE = "QOLT_WRITE";
const CString DEV_STR_READ = "READ";
const CString DEV_STR_WRITE = "WRITE";
const CString DEV_STR_SENDANDRECV = "SENDANDRECV";
const CString DEV_STR_CHECKCRC = "CHECKCRC";
const CString DEV_STR_CHECKCRC1 = "CHECKCRC1";
const CString DEV_STR_HSTR2FLOAT = "HSTR2FLOAT";
const CString DEV_STR_SETPARAM = "SETPARAM";
const CString DEV_STR_UTF8TOASCII = "UTF8TOASCII";
const CString DEV_STR_UTF8TOUNICODE = "UTF8TOUNICODE";
const CString DEV_STR_ASCIITOUTF8 = "ASCIITOUTF8";
const CString DEV_STR_UNICODETOUTF8 = "UNICODETOUTF8";
const CString DEV_STR_FORMATUTF8 = "FORMATUTF8";
const CString DEV_STR_HEXSTRTOSTR = "HEXSTRTOSTR";
const CString DEV_STR_RECVDATABYLENGTH = "RecvDataByLength";
const CString DEV_STR_RECVDATABYSTOPCHAR = "RecvDataByStopChar";
const CString DEV_STR_RECVDATABYTIME = "RecvDataByTime";
const CString DEV_STR_RECVDATABYLENORSTOP = "RecvDataByStopCharOrLength";
const CString DEV_STR_RECVDATABYSAS = "RecvDataByStartCharAndStopChar";
const CString DEV_STR_RECVDATABYSAS_EX = "RecvDataByStartStrAndStopStr";
const CString DEV_STR_SENDDATA = "SendData";
const CString DEV_STR_CHECKSUM = "CheckSum";
const CString DEV_STR_CLEARRECVBUFF = "ClearRecvBuff";
const CString DEV_STR_CHEAKXOR = "CheckXor";
const CString DEV_STR_CRC8 = "CRC8";
const CString DEV_STR_CRC16 = "CRC16";
const CString DEV_STR_CRC32 = "CRC32";

const CString IOCTRL_STR_CRCCHECKTYPE[3] = {DEV_STR_CRC8, DEV_STR_CRC16, DEV_STR_CRC32};

const KEYWORD_ENTRY KEYWORD_TABLE[KEYWORD_TABLE_SIZE] = {
    {&DEV_STR_QOLTWRITE, CDevBas::mf_QoltWrite, nullptr},
    {&DEV_STR_READ, CDevBas::mf_Read, nullptr},
    {&DEV_STR_WRITE, CDevBas::mfDevIOWriteOrder, comm::writeOrder},
    {&DEV_STR_SENDANDRECV, CDevBas::mf_SendAndRecv, comm::sendAndRecv},
    {&DEV_STR_CHECKCRC, CDevBas::mf_CheckCrc, comm::checkCrc},
    {&DEV_STR_CHECKCRC1, CDevBas::mfCheckCRC1, comm::checkCrc1},
    {&DEV_STR_HSTR2FLOAT, CDevBas::mf_Hstr2Float, nullptr},
    {&DEV_STR_SETPARAM, CDevBas::mf_SetParam, comm::setParam},
    {&DEV_STR_UTF8TOASCII, CDevBas::mf_Utf8ToAscii, nullptr},
    {&DEV_STR_UTF8TOUNICODE, CDevBas::mf_Utf8ToUnicode, nullptr},
    {&DEV_STR_ASCIITOUTF8, CDevBas::mf_AsciiToUtf8, nullptr},
    {&DEV_STR_UNICODETOUTF8, CDevBas::mf_UnicodeToUtf8, nullptr},
    {&DEV_STR_FORMATUTF8, CDevBas::mf_FormatUtf8, nullptr},
    {&DEV_STR_HEXSTRTOSTR, CDevBas::HexstrToStr, nullptr},
    {&DEV_STR_RECVDATABYLENGTH, CDevBas::mf_RecvDataByLength, nullptr},
    {&DEV_STR_RECVDATABYSTOPCHAR, CDevBas::mf_RecvDataByStopChar, nullptr},
    {&DEV_STR_RECVDATABYTIME, CDevBas::mf_RecvDataByTime, nullptr},
    {&DEV_STR_RECVDATABYLENORSTOP, CDevBas::mf_RecvDataByStopCharOrLength, nullptr},
    {&DEV_STR_RECVDATABYSAS, CDevBas::mf_RecvDataByStartCharAndStopChar, nullptr},
    {&DEV_STR_RECVDATABYSAS_EX, CDevBas::mf_RecvDataByStartStrAndStopStr, nullptr},
    {&DEV_STR_SENDDATA, CDevBas::mf_SendData, nullptr},
    {&DEV_STR_CHECKSUM, CDevBas::mf_CheckSum, comm::checkSum},
    {&DEV_STR_CLEARRECVBUFF, CDevBas::mf_ClearRecvBuff, nullptr},
    {&DEV_STR_CHEAKXOR, CDevBas::mf_CheckXor, comm::checkXor},
};

namespace {
// Case-insensitive, as the C library compares: most keywords differ from
// NAME in length, which settles them before any character is compared.
bool sameKeyword(std::string_view name, const CString& keyword) {
    return name.size() == static_cast<size_t>(keyword.GetLength()) &&
           strncasecmp(name.data(), keyword.GetString(), name.size()) == 0;
}

int runHandler(QOLT_DATA& data, const KEYWORD_ENTRY& entry, std::string_view args) {
    if (entry.viewHandler != nullptr) return entry.viewHandler(data, args);
    CString copy(args.data(), static_cast<int>(args.size()));
    return entry.handler(data, copy);
}
}  // namespace

int dispatchKeyword(QOLT_DATA& data, std::string_view name, std::string_view args) {
    for (const KEYWORD_ENTRY& entry : KEYWORD_TABLE) {
        if (sameKeyword(name, *entry.keyword)) return runHandler(data, entry, args);
    }
    for (int i = 0; i < 3; ++i) {
        if (sameKeyword(name, IOCTRL_STR_CRCCHECKTYPE[i])) return comm::crcCheck(data, args, i);
    }
    for (int i = 0; i < STD_CRC_COUNT; ++i) {
        if (sameKeyword(name, IOCTRL_STR_STDCRC[i])) return comm::crcCheckForStd(data, args, i);
    }
    return RESULT_UNKNOWN_KEYWORD;
}

// NAME as a C string: it ends at its first zero byte.
int dispatchKeyword(QOLT_DATA& data, const CString& name, CString& args) {
    return dispatchKeyword(data, std::string_view(name.GetString()), comm::viewOf(args));
}
