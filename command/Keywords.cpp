#include "command/Keywords.h"

#include <cstdint>
#include <cstring>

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
// Every name the look-up knows, in its order: the table's keywords, the three
// CRC widths, then the catalogue's names (the list IOCTRL_STR_STDCRC is
// made of).
constexpr int OWN_NAME_COUNT = KEYWORD_TABLE_SIZE + 3;
constexpr int NAME_COUNT = OWN_NAME_COUNT + STD_CRC_COUNT;
constexpr std::string_view LOOKUP_NAMES[NAME_COUNT] = {
    "QOLT_WRITE", "READ", "WRITE", "SENDANDRECV", "CHECKCRC", "CHECKCRC1", "HSTR2FLOAT", "SETPARAM",
    "UTF8TOASCII", "UTF8TOUNICODE", "ASCIITOUTF8", "UNICODETOUTF8", "FORMATUTF8", "HEXSTRTOSTR",
    "RecvDataByLength", "RecvDataByStopChar", "RecvDataByTime", "RecvDataByStopCharOrLength",
    "RecvDataByStartCharAndStopChar", "RecvDataByStartStrAndStopStr", "SendData", "CheckSum", "ClearRecvBuff",
    "CheckXor",
    "CRC8", "CRC16", "CRC32",
    COMM_STD_CRC_NAMES};

// The names grouped by length, each group in look-up order, with every
// name's characters in lower case and a mask that marks its letters. A
// name of the text matches an entry when `(character | mask) == lower` holds
// at every place: a letter in either case, anything else only as itself,
// which is what strncasecmp decides in the C locale. Built by the compiler:
// the look-up reads constants and keeps nothing.
constexpr size_t NAME_ROOM = 32;  // MAX_KEYWORD_LENGTH and the overlap of the last 8-byte step
struct LookupTable {
    unsigned char groupBegin[MAX_KEYWORD_LENGTH + 2];  // group of length n: [groupBegin[n], groupBegin[n + 1])
    unsigned char order[NAME_COUNT];                   // indices into LOOKUP_NAMES
    char lower[NAME_COUNT][NAME_ROOM];
    char mask[NAME_COUNT][NAME_ROOM];
};

constexpr LookupTable buildLookupTable() {
    LookupTable table{};
    int next = 0;
    for (int length = 0; length <= MAX_KEYWORD_LENGTH; ++length) {
        table.groupBegin[length] = static_cast<unsigned char>(next);
        for (int i = 0; i < NAME_COUNT; ++i) {
            if (LOOKUP_NAMES[i].size() == static_cast<size_t>(length)) table.order[next++] = static_cast<unsigned char>(i);
        }
    }
    table.groupBegin[MAX_KEYWORD_LENGTH + 1] = static_cast<unsigned char>(next);
    for (int i = 0; i < NAME_COUNT; ++i) {
        for (size_t k = 0; k < LOOKUP_NAMES[i].size(); ++k) {
            const char c = LOOKUP_NAMES[i][k];
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            table.lower[i][k] = letter ? static_cast<char>(c | 0x20) : c;
            table.mask[i][k] = letter ? 0x20 : 0;
        }
    }
    return table;
}
constexpr LookupTable LOOKUP = buildLookupTable();
static_assert(LOOKUP.groupBegin[MAX_KEYWORD_LENGTH + 1] == NAME_COUNT, "a name longer than MAX_KEYWORD_LENGTH");

template <typename T>
T load(const char* p) noexcept {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
// One step of the comparison over N characters at `at`.
template <typename T>
bool sameStep(const char* name, size_t at, int entry) noexcept {
    return (load<T>(name + at) | load<T>(LOOKUP.mask[entry] + at)) == load<T>(LOOKUP.lower[entry] + at);
}

// NAME (of 1 to MAX_KEYWORD_LENGTH characters, the entry's length) against
// one entry: a few word-wide steps, the last overlapping the one before, so
// that a name costs no call and no loop over its characters.
bool sameName(const char* name, size_t n, int entry) noexcept {
    if (n >= 8) {
        // 8 to 30 characters: the steps at 0, 8 and 16 that lie wholly
        // before the last one, then the last, which ends at the name's end.
        if (n > 8 && !sameStep<uint64_t>(name, 0, entry)) return false;
        if (n > 16 && !sameStep<uint64_t>(name, 8, entry)) return false;
        if (n > 24 && !sameStep<uint64_t>(name, 16, entry)) return false;
        return sameStep<uint64_t>(name, n - 8, entry);
    }
    if (n >= 4) return sameStep<uint32_t>(name, 0, entry) && sameStep<uint32_t>(name, n - 4, entry);
    for (size_t k = 0; k < n; ++k) {
        if ((name[k] | LOOKUP.mask[entry][k]) != LOOKUP.lower[entry][k]) return false;
    }
    return true;
}

// Inline in the dispatch, which every command passes.
inline int findKeyword(std::string_view name) noexcept {
    const size_t n = name.size();
    if (n == 0 || n > static_cast<size_t>(MAX_KEYWORD_LENGTH)) return -1;
    for (int k = LOOKUP.groupBegin[n]; k < LOOKUP.groupBegin[n + 1]; ++k) {
        if (sameName(name.data(), n, LOOKUP.order[k])) return LOOKUP.order[k];
    }
    return -1;
}

int runHandler(QOLT_DATA& data, const KEYWORD_ENTRY& entry, std::string_view args) {
    if (entry.viewHandler != nullptr) return entry.viewHandler(data, args);
    CString copy(args.data(), static_cast<int>(args.size()));
    return entry.handler(data, copy);
}
}  // namespace

int keywordIndex(std::string_view name) noexcept { return findKeyword(name); }

int dispatchKeyword(QOLT_DATA& data, std::string_view name, std::string_view args) {
    const int index = findKeyword(name);
    if (index < 0) return RESULT_UNKNOWN_KEYWORD;
    if (index < KEYWORD_TABLE_SIZE) return runHandler(data, KEYWORD_TABLE[index], args);
    if (index < OWN_NAME_COUNT) return comm::crcCheck(data, args, index - KEYWORD_TABLE_SIZE);
    return comm::crcCheckForStd(data, args, index - OWN_NAME_COUNT);
}

// NAME as a C string: it ends at its first zero byte.
int dispatchKeyword(QOLT_DATA& data, const CString& name, CString& args) {
    return dispatchKeyword(data, std::string_view(name.GetString()), comm::viewOf(args));
}
