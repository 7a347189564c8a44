#include "tool/CommandForms.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "tool/TextUtil.h"

namespace comm_host {
namespace {

struct CodeName {
    int code;
    const char* name;
};
using Codes = std::initializer_list<CodeName>;

struct Entry {
    KeywordForms forms;
    Codes results;   // the command's own codes
    Codes statuses;  // values of its status variable
};

// Receive codes, shared by the receive commands, READ and SENDANDRECV.
constexpr Codes RECEIVE = {
    {-1, "wrong number of arguments"},
    {-2, "unusable end condition"},
    {-4, "no reply"},
    {-5, "reply incomplete"},
};
// The configured receive's status (READ): the receive codes, and settings
// that no reply can be kept by.
constexpr Codes CONFIGURED_RECEIVE = {
    {-1, "wrong number of arguments"}, {-2, "unusable end condition"}, {-4, "no reply"},
    {-5, "reply incomplete"},          {-6, "settings cannot keep a reply"},
};
constexpr Codes CHECK = {{-1, "wrong number of arguments"}, {-2, "not hexadecimal"}};
constexpr Codes ENCODING = {
    {-1, "wrong number of arguments"}, {-2, "unusable source or swap flag"}, {-3, "conversion not available"}};
constexpr Codes CRC = {{-1, "wrong number of arguments"}};

// The forms' letters: T text, N number, O output (ArgumentKind).
constexpr Entry ENTRIES[] = {
    {{"QOLT_WRITE", {}, true},
     {{1, "sent"}, {-3, "channel does not suit the protocol"}, {-5, "empty value"}, {-6, "not hexadecimal"},
      {-7, "nothing sent"}, {-8, "no '='"}},
     {}},
    {{"READ", {"O", "OO"}, false, 2}, {{-5, "wrong number of arguments"}}, CONFIGURED_RECEIVE},
    {{"WRITE", {"T", "TO"}, false, 2},
     {{-2, "not hexadecimal"}, {-3, "nothing sent"}, {-5, "wrong number of arguments"}},
     {{-2, "not hexadecimal"}, {-3, "nothing sent"}}},
    {{"SENDANDRECV", {"TOO"}, false, 3},
     {{1, "failed, see status"}, {-5, "wrong number of arguments"}},
     {{-2, "not hexadecimal or unusable end condition"}, {-3, "nothing sent"}, {-4, "no reply"},
      {-5, "reply incomplete"}, {-6, "settings cannot keep a reply"}}},
    {{"CHECKCRC", {"TNO"}, false}, {{-5, "wrong number of arguments"}}, {}},
    {{"CHECKCRC1", {"TNNOO"}, false, 5},
     {{1, "stored"}, {0, "bad arguments or data"}, {-1, "wrong number of arguments"}},
     {{-1, "wrong number of arguments"}, {-2, "bad arguments or data"}}},
    {{"HSTR2FLOAT", {}, true}, {{-1, "no ',' or destination not numeric"}, {-2, "source is a numeric variable"}}, {}},
    {{"SETPARAM", {}, true}, {{-2, "setting refused"}}, {}},
    {{"UTF8TOASCII", {"TON", "TONO"}, false, 4}, ENCODING, ENCODING},
    {{"UTF8TOUNICODE", {"TON", "TONO"}, false, 4}, ENCODING, ENCODING},
    {{"ASCIITOUTF8", {"TON", "TONO"}, false, 4}, ENCODING, ENCODING},
    {{"UNICODETOUTF8", {"TON", "TONO"}, false, 4}, ENCODING, ENCODING},
    {{"FORMATUTF8", {"TO", "TONO"}, false, 4}, ENCODING, ENCODING},
    {{"HEXSTRTOSTR", {"TONO"}, false, 4}, ENCODING, ENCODING},
    {{"RecvDataByLength", {"NNNOO"}, false, 5}, RECEIVE, RECEIVE},
    {{"RecvDataByStopChar", {"NNNOO"}, false, 5}, RECEIVE, RECEIVE},
    {{"RecvDataByTime", {"NNOO"}, false, 4}, RECEIVE, RECEIVE},
    {{"RecvDataByStopCharOrLength", {"NNNNOO"}, false, 6}, RECEIVE, RECEIVE},
    {{"RecvDataByStartCharAndStopChar", {"NNNNOO"}, false, 6}, RECEIVE, RECEIVE},
    {{"RecvDataByStartStrAndStopStr", {"NTTOO"}, false, 5}, RECEIVE, RECEIVE},
    {{"SendData", {"NTO"}, false, 3},
     {{-1, "wrong number of arguments"}, {-2, "not hexadecimal"}, {-3, "nothing sent"}},
     {{-2, "not hexadecimal"}, {-3, "nothing sent"}}},
    {{"CheckSum", {"TOO"}, false, 3}, CHECK, CHECK},
    {{"ClearRecvBuff", {}, true}, {}, {}},
    {{"CheckXor", {"TOO"}, false, 3}, CHECK, CHECK},
    {{"CRC8", {"TTTTO"}, false}, CRC, {}},
    {{"CRC16", {"TTTTO"}, false}, CRC, {}},
    {{"CRC32", {"TTTTO"}, false}, CRC, {}},
};
constexpr size_t ENTRY_COUNT = sizeof ENTRIES / sizeof ENTRIES[0];

constexpr bool formsFit() {
    for (size_t place = 0; place < ENTRY_COUNT; ++place)
        if (ENTRIES[place].forms.forms[0].size() > MOST_FORM_ARGUMENTS ||
            ENTRIES[place].forms.forms[1].size() > MOST_FORM_ARGUMENTS)
            return false;
    return true;
}
static_assert(formsFit(), "a form takes more arguments than MOST_FORM_ARGUMENTS");

// A status is the last argument of one of the keyword's forms, and one it
// stores into.
constexpr bool statusesFit() {
    for (size_t place = 0; place < ENTRY_COUNT; ++place) {
        const KeywordForms& f = ENTRIES[place].forms;
        if (f.statusCount == 0) continue;
        bool found = false;
        for (size_t k = 0; k < 2; ++k)
            found = found || (f.forms[k].size() == f.statusCount &&
                              f.forms[k][f.statusCount - 1] == static_cast<char>(ArgumentKind::Output));
        if (!found) return false;
    }
    return true;
}
static_assert(statusesFit(), "a status count names no form that ends in an output");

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
constexpr size_t CATALOGUE_COUNT = sizeof CATALOGUE / sizeof CATALOGUE[0];
constexpr Entry CATALOGUE_ENTRY{{"", {"TO"}, false}, CRC, {}};

// The name of the place-th name: the keywords first, then the catalogue.
constexpr std::string_view nameAt(size_t place) {
    return place < ENTRY_COUNT ? ENTRIES[place].forms.keyword : CATALOGUE[place - ENTRY_COUNT];
}

// No keyword is shorter or longer: such a name is none without a look at its bytes.
constexpr size_t SHORTEST = 4;
constexpr size_t LONGEST = 30;
constexpr bool lengthsHold() {
    for (size_t place = 0; place < ENTRY_COUNT + CATALOGUE_COUNT; ++place)
        if (nameAt(place).size() < SHORTEST || nameAt(place).size() > LONGEST) return false;
    return true;
}
static_assert(lengthsHold(), "a keyword is shorter or longer than SHORTEST and LONGEST allow");

// The length and four bytes (the first, the middle one, the last two) tell
// every keyword apart; bit 5 set on each makes both cases of a letter alike
// (sameKeyword then decides). A few operations whatever the length.
constexpr std::uint32_t foldedHash(std::string_view name) {
    const size_t n = name.size();
    const auto at = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i]) | 0x20u); };
    const std::uint32_t bytes = at(0) | at(n / 2) << 8 | at(n - 2) << 16 | at(n - 1) << 24;
    return ((bytes ^ static_cast<std::uint32_t>(n) * 16777619u) * 2654435761u) >> 24;
}

// Open addressing, at most about a third full, so that most names (and most
// names that are no keyword) are settled at the first slot. A free slot has
// no entry.
constexpr size_t SLOTS = 256;  // foldedHash gives 8 bits
static_assert(3 * (ENTRY_COUNT + CATALOGUE_COUNT) < SLOTS, "the keyword table is too full");
struct Slot {
    std::string_view name;
    const Entry* entry;
};
struct SlotTable {
    Slot slot[SLOTS];
};
constexpr SlotTable slotTable() {
    SlotTable table{};
    for (size_t place = 0; place < ENTRY_COUNT + CATALOGUE_COUNT; ++place) {
        size_t at = foldedHash(nameAt(place));
        while (table.slot[at].entry != nullptr) at = (at + 1) % SLOTS;
        table.slot[at] = {nameAt(place), place < ENTRY_COUNT ? &ENTRIES[place] : &CATALOGUE_ENTRY};
    }
    return table;
}
constexpr SlotTable SLOT_TABLE = slotTable();

// Of two names of one length. Out of the way of the lookup of a keyword
// typed as the reference writes it, which needs no case folded.
#if defined(__GNUC__)
__attribute__((noinline, cold))
#endif
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] &&
            std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <typename Word>
Word wordAt(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The same bytes, at least 4 of them, compared a word at a time (the last
// word overlapping the one before).
bool sameBytes(const char* a, const char* b, size_t n) {
    if (n < 8)
        return wordAt<std::uint32_t>(a) == wordAt<std::uint32_t>(b) &&
               wordAt<std::uint32_t>(a + n - 4) == wordAt<std::uint32_t>(b + n - 4);
    for (size_t i = 0; i + 8 < n; i += 8)
        if (wordAt<std::uint64_t>(a + i) != wordAt<std::uint64_t>(b + i)) return false;
    return wordAt<std::uint64_t>(a + n - 8) == wordAt<std::uint64_t>(b + n - 8);
}

const Entry* entryOf(std::string_view name) {
    const size_t n = name.size();
    if (n < SHORTEST || n > LONGEST) return nullptr;
    for (size_t at = foldedHash(name);; at = (at + 1) % SLOTS) {
        const Slot& slot = SLOT_TABLE.slot[at];
        if (slot.entry == nullptr) return nullptr;
        // Mostly typed as the reference writes it: settled by a few words.
        if (slot.name.size() == n && (sameBytes(name.data(), slot.name.data(), n) || sameIgnoringCase(name, slot.name)))
            return slot.entry;
    }
}

std::string lookup(const Codes& names, int code) {
    for (const CodeName& c : names)
        if (c.code == code) return c.name;
    return {};
}

}  // namespace

bool sameKeyword(std::string_view a, std::string_view b) { return a.size() == b.size() && sameIgnoringCase(a, b); }

const KeywordForms* formsOf(std::string_view name) {
    const Entry* e = entryOf(name);
    return e == nullptr ? nullptr : &e->forms;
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
