// The keyword table: every command keyword and the handler that runs it.
#pragma once

#include <string_view>

#include "QoltData.h"
#include "compat/CString.h"

extern const CString DEV_STR_QOLTWRITE;
extern const CString DEV_STR_READ;
extern const CString DEV_STR_WRITE;
extern const CString DEV_STR_SENDANDRECV;
extern const CString DEV_STR_CHECKCRC;
extern const CString DEV_STR_CHECKCRC1;
extern const CString DEV_STR_HSTR2FLOAT;
extern const CString DEV_STR_SETPARAM;
extern const CString DEV_STR_UTF8TOASCII;
extern const CString DEV_STR_UTF8TOUNICODE;
extern const CString DEV_STR_ASCIITOUTF8;
extern const CString DEV_STR_UNICODETOUTF8;
extern const CString DEV_STR_FORMATUTF8;
extern const CString DEV_STR_HEXSTRTOSTR;
extern const CString DEV_STR_RECVDATABYLENGTH;
extern const CString DEV_STR_RECVDATABYSTOPCHAR;
extern const CString DEV_STR_RECVDATABYTIME;
extern const CString DEV_STR_RECVDATABYLENORSTOP;
extern const CString DEV_STR_RECVDATABYSAS;
extern const CString DEV_STR_RECVDATABYSAS_EX;
extern const CString DEV_STR_SENDDATA;
extern const CString DEV_STR_CHECKSUM;
extern const CString DEV_STR_CLEARRECVBUFF;
extern const CString DEV_STR_CHEAKXOR;
extern const CString DEV_STR_CRC8;
extern const CString DEV_STR_CRC16;
extern const CString DEV_STR_CRC32;

// "CRC8", "CRC16", "CRC32": the index selects the width 8, 16 or 32.
extern const CString IOCTRL_STR_CRCCHECKTYPE[3];

using COMMAND_HANDLER = int (*)(QOLT_DATA& data, CString& args);
// The same command over a view of its arguments, for the commands whose
// arguments may be long (data texts) or are read on every transaction.
using VIEW_HANDLER = int (*)(QOLT_DATA& data, std::string_view args);

struct KEYWORD_ENTRY {
    const CString* keyword;
    COMMAND_HANDLER handler;
    VIEW_HANDLER viewHandler;  // null: the arguments are copied for `handler`
};

constexpr int KEYWORD_TABLE_SIZE = 24;
// No keyword is longer ("RecvDataByStartCharAndStopChar"): a longer NAME
// matches nothing, whatever its case.
constexpr int MAX_KEYWORD_LENGTH = 30;
// Keywords 1 to 24 in lookup order; the CRC names follow them.
extern const KEYWORD_ENTRY KEYWORD_TABLE[KEYWORD_TABLE_SIZE];

// Where NAME stands in the look-up order below: 0 to 23 the table's
// keywords, 24 to 26 "CRC8"/"CRC16"/"CRC32", 27 onwards the catalogue
// names; -1 when it matches none.
int keywordIndex(std::string_view name) noexcept;
// Looks NAME up (case-insensitively, first match wins: the 24 keywords, then
// "CRC8"/"CRC16"/"CRC32", then the 42 catalogue names) and runs its handler;
// -2 when nothing matches.
int dispatchKeyword(QOLT_DATA& data, const CString& name, CString& args);
// The same over views of the command text: NAME as it stands (any case) and
// ARGS, copied only for a handler that takes a CString.
int dispatchKeyword(QOLT_DATA& data, std::string_view name, std::string_view args);
