/*
 * Supplies the prompt's completion words from a single list that is built on first use and shared
 * by its callers.
 */
#include "tool/Keywords.h"

namespace comm_host {

// The reference stays valid until static destruction at exit, so a caller may hold it without
// copying.
const std::vector<std::string>& commandKeywords() {
    // Constructed by the first call, with concurrent first callers waiting for it, so the list is
    // complete even when another file's static initialiser asks for it.
    static const std::vector<std::string> keywords{
        "QOLT_WRITE", "READ", "WRITE", "SENDANDRECV",
        "CHECKCRC", "CHECKCRC1", "HSTR2FLOAT", "SETPARAM",
        "UTF8TOASCII", "UTF8TOUNICODE", "ASCIITOUTF8", "UNICODETOUTF8",
        "FORMATUTF8", "HEXSTRTOSTR", "RecvDataByLength", "RecvDataByStopChar",
        "RecvDataByTime", "RecvDataByStopCharOrLength", "RecvDataByStartCharAndStopChar", "RecvDataByStartStrAndStopStr",
        "SendData", "CheckSum", "ClearRecvBuff", "CheckXor",
        "CRC8", "CRC16", "CRC32",
        // the CRC catalogue
        "CRC-8", "CRC-8/CDMA2000", "CRC-8/DARC", "CRC-8/DVB-S2",
        "CRC-8/EBU", "CRC-8/I-CODE", "CRC-8/ITU", "CRC-8/MAXIM",
        "CRC-8/ROHC", "CRC-8/WCDMA", "CRC-16/CCITT-FALSE", "CRC-16/ARC",
        "CRC-16/AUG-CCITT", "CRC-16/BUYPASS", "CRC-16/CDMA2000", "CRC-16/DDS-110",
        "CRC-16/DECT-R", "CRC-16/DECT-X", "CRC-16/DNP", "CRC-16/EN-13757",
        "CRC-16/GENIBUS", "CRC-16/MAXIM", "CRC-16/MCRF4XX", "CRC-16/RIELLO",
        "CRC-16/T10-DIF", "CRC-16/TELEDISK", "CRC-16/TMS37157", "CRC-16/USB",
        "CRC-A", "CRC-16/KERMIT", "CRC-16/MODBUS", "CRC-16/X-25",
        "CRC-16/XMODEM", "CRC-32", "CRC-32/BZIP2", "CRC-32C",
        "CRC-32D", "CRC-32/JAMCRC", "CRC-32/MPEG-2", "CRC-32/POSIX",
        "CRC-32Q", "CRC-32/XFER",
    };
    return keywords;
}

}  // namespace comm_host
