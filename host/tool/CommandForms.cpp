#include "tool/CommandForms.h"

#include <cctype>
#include <cmath>

#include "tool/TextUtil.h"

namespace comm_host {
namespace {

using K = ArgumentKind;
constexpr K T = K::Text;
constexpr K N = K::Number;
constexpr K O = K::Output;

struct CodeName {
    int code;
    const char* name;
};

struct Entry {
    std::string_view keyword;
    std::vector<std::vector<K>> forms;
    std::vector<CodeName> results;   // the command's own codes
    std::vector<CodeName> statuses;  // values of its status variable
    bool free = false;
};

// Receive codes, shared by the receive commands, READ and SENDANDRECV.
const std::vector<CodeName> RECEIVE = {
    {-1, "wrong number of arguments"},
    {-2, "unusable end condition"},
    {-4, "no reply"},
    {-5, "reply incomplete"},
};
// The configured receive's status (READ): the receive codes, and settings
// that no reply can be kept by.
const std::vector<CodeName> CONFIGURED_RECEIVE = {
    {-1, "wrong number of arguments"}, {-2, "unusable end condition"}, {-4, "no reply"},
    {-5, "reply incomplete"},          {-6, "settings cannot keep a reply"},
};
const std::vector<CodeName> CHECK = {{-1, "wrong number of arguments"}, {-2, "not hexadecimal"}};
const std::vector<CodeName> ENCODING = {
    {-1, "wrong number of arguments"}, {-2, "unusable source or swap flag"}, {-3, "conversion not available"}};
const std::vector<CodeName> CRC = {{-1, "wrong number of arguments"}};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = {
        {"QOLT_WRITE", {}, {{1, "sent"}, {-3, "channel does not suit the protocol"}, {-5, "empty value"},
                            {-6, "not hexadecimal"}, {-7, "nothing sent"}, {-8, "no '='"}}, {}, true},
        {"READ", {{O}, {O, O}}, {{-5, "wrong number of arguments"}}, CONFIGURED_RECEIVE},
        {"WRITE", {{T}, {T, O}}, {{-2, "not hexadecimal"}, {-3, "nothing sent"}, {-5, "wrong number of arguments"}},
         {{-2, "not hexadecimal"}, {-3, "nothing sent"}}},
        {"SENDANDRECV", {{T, O, O}}, {{1, "failed, see status"}, {-5, "wrong number of arguments"}},
         {{-2, "not hexadecimal or unusable end condition"}, {-3, "nothing sent"}, {-4, "no reply"},
          {-5, "reply incomplete"}, {-6, "settings cannot keep a reply"}}},
        {"CHECKCRC", {{T, N, O}}, {{-5, "wrong number of arguments"}}, {}},
        {"CHECKCRC1", {{T, N, N, O, O}}, {{1, "stored"}, {0, "bad arguments or data"}, {-1, "wrong number of arguments"}},
         {{-1, "wrong number of arguments"}, {-2, "bad arguments or data"}}},
        {"HSTR2FLOAT", {{T, O}}, {{-1, "no ',' or destination not numeric"}, {-2, "source is a numeric variable"}}, {},
         true},
        {"SETPARAM", {}, {{-2, "setting refused"}}, {}, true},
        {"UTF8TOASCII", {{T, O, N}, {T, O, N, O}}, ENCODING, ENCODING},
        {"UTF8TOUNICODE", {{T, O, N}, {T, O, N, O}}, ENCODING, ENCODING},
        {"ASCIITOUTF8", {{T, O, N}, {T, O, N, O}}, ENCODING, ENCODING},
        {"UNICODETOUTF8", {{T, O, N}, {T, O, N, O}}, ENCODING, ENCODING},
        {"FORMATUTF8", {{T, O}, {T, O, N, O}}, ENCODING, ENCODING},
        {"HEXSTRTOSTR", {{T, O, N, O}}, ENCODING, ENCODING},
        {"RecvDataByLength", {{N, N, N, O, O}}, RECEIVE, RECEIVE},
        {"RecvDataByStopChar", {{N, N, N, O, O}}, RECEIVE, RECEIVE},
        {"RecvDataByTime", {{N, N, O, O}}, RECEIVE, RECEIVE},
        {"RecvDataByStopCharOrLength", {{N, N, N, N, O, O}}, RECEIVE, RECEIVE},
        {"RecvDataByStartCharAndStopChar", {{N, N, N, N, O, O}}, RECEIVE, RECEIVE},
        {"RecvDataByStartStrAndStopStr", {{N, T, T, O, O}}, RECEIVE, RECEIVE},
        {"SendData", {{N, T, O}}, {{-1, "wrong number of arguments"}, {-2, "not hexadecimal"}, {-3, "nothing sent"}},
         {{-2, "not hexadecimal"}, {-3, "nothing sent"}}},
        {"CheckSum", {{T, O, O}}, CHECK, CHECK},
        {"ClearRecvBuff", {}, {}, {}, true},
        {"CheckXor", {{T, O, O}}, CHECK, CHECK},
        {"CRC8", {{T, T, T, T, O}}, CRC, {}},
        {"CRC16", {{T, T, T, T, O}}, CRC, {}},
        {"CRC32", {{T, T, T, T, O}}, CRC, {}},
    };
    return table;
}

// The catalogue's names, each a keyword of its own taking (data, result).
constexpr std::string_view CATALOGUE[] = {
    "CRC-8", "CRC-8/CDMA2000", "CRC-8/DARC", "CRC-8/DVB-S2", "CRC-8/EBU", "CRC-8/I-CODE", "CRC-8/ITU",
    "CRC-8/MAXIM", "CRC-8/ROHC", "CRC-8/WCDMA", "CRC-16/CCITT-FALSE", "CRC-16/ARC", "CRC-16/AUG-CCITT",
    "CRC-16/BUYPASS", "CRC-16/CDMA2000", "CRC-16/DDS-110", "CRC-16/DECT-R", "CRC-16/DECT-X", "CRC-16/DNP",
    "CRC-16/EN-13757", "CRC-16/GENIBUS", "CRC-16/MAXIM", "CRC-16/MCRF4XX", "CRC-16/RIELLO", "CRC-16/T10-DIF",
    "CRC-16/TELEDISK", "CRC-16/TMS37157", "CRC-16/USB", "CRC-A", "CRC-16/KERMIT", "CRC-16/MODBUS", "CRC-16/X-25",
    "CRC-16/XMODEM", "CRC-32", "CRC-32/BZIP2", "CRC-32C", "CRC-32D", "CRC-32/JAMCRC", "CRC-32/MPEG-2",
    "CRC-32/POSIX", "CRC-32Q", "CRC-32/XFER",
};

const Entry* entryOf(std::string_view name) {
    for (const Entry& e : entries())
        if (sameKeyword(name, e.keyword)) return &e;
    static const Entry catalogueEntry{"", {{T, O}}, CRC, {}};
    for (const std::string_view crc : CATALOGUE)
        if (sameKeyword(name, crc)) return &catalogueEntry;
    return nullptr;
}

std::string lookup(const std::vector<CodeName>& names, int code) {
    for (const CodeName& c : names)
        if (c.code == code) return c.name;
    return {};
}

}  // namespace

bool sameKeyword(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<CommandForm> formsOf(const std::string& name) {
    std::vector<CommandForm> result;
    const Entry* e = entryOf(name);
    if (e == nullptr) return result;
    const std::string keyword = !e->keyword.empty() ? std::string(e->keyword) : trimmed(name);
    if (e->free || e->forms.empty()) {
        result.push_back({keyword, {}, true});
        return result;
    }
    for (const std::vector<K>& form : e->forms) result.push_back({keyword, form, false});
    return result;
}

bool isKeyword(const std::string& name) { return entryOf(trimmedView(name)) != nullptr; }

std::string resultMeaning(std::string_view keyword, int code) {
    const Entry* e = entryOf(trimmedView(keyword));
    if (e == nullptr) return code == -2 ? "unknown keyword" : std::string();
    return lookup(e->results, code);
}

std::string statusMeaning(std::string_view keyword, double status) {
    const Entry* e = entryOf(trimmedView(keyword));
    if (e == nullptr || status != std::floor(status) || std::fabs(status) > 1e6) return {};
    return lookup(e->statuses, static_cast<int>(status));
}

std::string hostResultMeaning(const std::string& commandString, int hostResult) {
    if (hostResult == 0) return {};
    const size_t open = commandString.find('(');
    if (open == std::string::npos || commandString.find(')') == std::string::npos) return "no parentheses";
    return resultMeaning(std::string_view(commandString).substr(0, open), -hostResult);
}

}  // namespace comm_host
