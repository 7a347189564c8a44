#include "command/Keywords.h"

#include <strings.h>

#include "checks/CheckCommands.h"
#include "checks/CrcCatalogue.h"
#include "checks/CrcCommands.h"
#include "checks/EncodingCommands.h"
#include "command/DataCommands.h"
#include "command/Interpreter.h"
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
    {&DEV_STR_QOLTWRITE, CDevBas::mf_QoltWrite},
    {&DEV_STR_READ, CDevBas::mf_Read},
    {&DEV_STR_WRITE, CDevBas::mfDevIOWriteOrder},
    {&DEV_STR_SENDANDRECV, CDevBas::mf_SendAndRecv},
    {&DEV_STR_CHECKCRC, CDevBas::mf_CheckCrc},
    {&DEV_STR_CHECKCRC1, CDevBas::mfCheckCRC1},
    {&DEV_STR_HSTR2FLOAT, CDevBas::mf_Hstr2Float},
    {&DEV_STR_SETPARAM, CDevBas::mf_SetParam},
    {&DEV_STR_UTF8TOASCII, CDevBas::mf_Utf8ToAscii},
    {&DEV_STR_UTF8TOUNICODE, CDevBas::mf_Utf8ToUnicode},
    {&DEV_STR_ASCIITOUTF8, CDevBas::mf_AsciiToUtf8},
    {&DEV_STR_UNICODETOUTF8, CDevBas::mf_UnicodeToUtf8},
    {&DEV_STR_FORMATUTF8, CDevBas::mf_FormatUtf8},
    {&DEV_STR_HEXSTRTOSTR, CDevBas::HexstrToStr},
    {&DEV_STR_RECVDATABYLENGTH, CDevBas::mf_RecvDataByLength},
    {&DEV_STR_RECVDATABYSTOPCHAR, CDevBas::mf_RecvDataByStopChar},
    {&DEV_STR_RECVDATABYTIME, CDevBas::mf_RecvDataByTime},
    {&DEV_STR_RECVDATABYLENORSTOP, CDevBas::mf_RecvDataByStopCharOrLength},
    {&DEV_STR_RECVDATABYSAS, CDevBas::mf_RecvDataByStartCharAndStopChar},
    {&DEV_STR_RECVDATABYSAS_EX, CDevBas::mf_RecvDataByStartStrAndStopStr},
    {&DEV_STR_SENDDATA, CDevBas::mf_SendData},
    {&DEV_STR_CHECKSUM, CDevBas::mf_CheckSum},
    {&DEV_STR_CLEARRECVBUFF, CDevBas::mf_ClearRecvBuff},
    {&DEV_STR_CHEAKXOR, CDevBas::mf_CheckXor},
};

namespace {
// The comparison is that of the C strings. Most keywords differ from NAME in
// length, which one look at NAME's character past the keyword's length
// settles before strcasecmp runs: equal C strings need the terminator there.
bool sameKeyword(const CString& name, const CString& keyword) {
    const int length = keyword.GetLength();
    return name.GetLength() >= length && name.GetString()[length] == '\0' &&
           strcasecmp(name.GetString(), keyword.GetString()) == 0;
}
}  // namespace

int dispatchKeyword(QOLT_DATA& data, const CString& name, CString& args) {
    for (const KEYWORD_ENTRY& entry : KEYWORD_TABLE) {
        if (sameKeyword(name, *entry.keyword)) {
            return entry.handler(data, args);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (sameKeyword(name, IOCTRL_STR_CRCCHECKTYPE[i])) return CDevBas::mfCrcCheck(data, args, i);
    }
    for (int i = 0; i < STD_CRC_COUNT; ++i) {
        if (sameKeyword(name, IOCTRL_STR_STDCRC[i])) return CDevBas::mfCrcCheckForStd(data, args, i);
    }
    return RESULT_UNKNOWN_KEYWORD;
}
