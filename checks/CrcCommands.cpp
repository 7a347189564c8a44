#include "checks/CrcCommands.h"

#include "checks/BaseCrc.h"
#include "checks/CheckCommands.h"
#include "checks/CrcCalculator.h"
#include "checks/CrcCatalogue.h"
#include "service/HexConvert.h"
#include "service/Numeric.h"
#include "service/Split.h"
#include "service/VarAccess.h"

// The commands read their arguments in place (views of the command text),
// so a CRC over a megabyte of hex text copies none of it: the data is looked
// up as a variable name, decoded piece by piece and fed to the engine.
namespace {
constexpr int RESULT_DONE = 0;
constexpr int RESULT_ARGUMENT_COUNT = -1;
constexpr int RESULT_BAD_INDEX = -2;
constexpr int CHECKCRC_ARGUMENT_COUNT = -5;
constexpr int CHECKCRC1_DONE = 1;
constexpr int CHECKCRC1_BAD_INPUT = 0;
constexpr int CHECKCRC1_STATUS_BAD_INPUT = -2;

constexpr int CRC_WIDTHS[] = {8, 16, 32};

// The argument's text: a string variable's value (kept in `held`) or the
// argument itself.
std::string_view evaluateText(QOLT_DATA& data, std::string_view argument, CString& held) {
    std::string_view text;
    comm::readText(data, argument, held, text);
    return text;
}

// Up to eight digits read as the "%X" conversion reads them, without a copy
// of the text; anything else is left to that conversion.
bool plainHexParameter(std::string_view text, uint32_t& value) {
    if (text.empty() || text.size() > 8) return false;
    uint32_t v = 0;
    for (char ch : text) {
        const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    value = v;
    return true;
}

uint32_t hexParameter(QOLT_DATA& data, std::string_view argument) {
    CString held;
    const std::string_view text = evaluateText(data, argument, held);
    uint32_t plain = 0;
    if (plainHexParameter(text, plain)) return plain;
    int value = 0;
    cstringToNumeric(CString(text.data(), static_cast<int>(text.size())), "%X", &value);
    return static_cast<uint32_t>(value);
}

// What "%.*X" prints, written here: the C library's formatting cost more
// than the CRC of a short text, and it is the only form these commands print.
CString upperHex(uint32_t value, int minDigits) {
    char digits[8];
    int count = 0;
    do {
        digits[7 - count++] = "0123456789ABCDEF"[value & 0xFu];
        value >>= 4;
    } while (value != 0);
    while (count < minDigits) digits[7 - count++] = '0';
    return CString(digits + 8 - count, count);
}

// Printed with at least two digits and no further leading zeros: a 16-bit
// 007E shows as 7E.
CString printCrc(uint64_t crc) { return upperHex(static_cast<uint32_t>(crc & 0xFFFFFFFFu), 2); }

// Hexadecimal data as these commands take it: an empty or odd-length text
// simply gives no bytes.
template <class Engine>
uint64_t crcOfHex(const Engine& engine, std::string_view hex) {
    uint64_t reg = engine.start();
    comm::forEachHexPiece(hex, [&](const unsigned char* bytes, size_t count) {
        reg = engine.update(reg, bytes, static_cast<int>(count));
    });
    return engine.finish(reg);
}

// A kept engine's steps with another initial value and final XOR: the kept
// engine shares the tables of `params` (CrcCalculator::sharesTables), so
// nothing is built, and its 2 KiB of entries are not copied either.
struct OnKeptTables {
    const CrcCalculator& kept;
    const AlgoParams& params;
    uint64_t start() const { return kept.startFor(params); }
    uint64_t update(uint64_t reg, const unsigned char* bytes, int length) const {
        return kept.update(reg, bytes, length);
    }
    uint64_t finish(uint64_t reg) const { return kept.finishFor(params, reg); }
};

// Free parameters whose width, polynomial and reflections are a catalogue
// row's (1021 and 8005 of width 16, 04C11DB7 of width 32, among others) take
// that row's tables, built at the row's first use and kept as the catalogue
// commands keep them; the command's initial value and final XOR stay its own.
// Any other parameters get an engine of their own per command (the driver
// keeps nothing between calls), which builds only the tables that the
// data's length pays for.
uint64_t freeCrcOfHex(const AlgoParams& params, std::string_view hex) {
    if (const CrcCalculator* kept = comm::stdCrcEngineWithTablesOf(params)) {
        return crcOfHex(OnKeptTables{*kept, params}, hex);
    }
    if (LengthFittedCrc::fits(params)) {
        const LengthFittedCrc engine(params, hex.size() % 2 == 0 ? hex.size() / 2 : 0);
        return crcOfHex(engine, hex);
    }
    const CrcCalculator engine(params);
    return crcOfHex(engine, hex);
}

// The code of a check type over bytes that may arrive in pieces. Type 0:
// XOR; 1 to 8: a CRC-16 preset; anything else: no check, the empty text.
class CheckCode {
public:
    explicit CheckCode(int checkType) : type_(checkType) {
        if (isPreset()) {
            engine_ = &comm::presetCrcEngine(type_ - 1);
            reg_ = engine_->start();
        }
    }
    void add(const unsigned char* bytes, size_t count) {
        if (type_ == 0) {
            for (size_t k = 0; k < count; ++k) xor_ ^= bytes[k];
        } else if (isPreset()) {
            reg_ = engine_->update(reg_, bytes, static_cast<int>(count));
        }
    }
    CString text() const {
        if (type_ == 0) return upperHex(xor_, 2);
        if (isPreset()) return upperHex(static_cast<uint32_t>(engine_->finish(reg_)), 4);
        return CString();
    }

private:
    bool isPreset() const { return type_ >= 1 && type_ <= BASE_CRC_COUNT; }
    int type_;
    unsigned xor_ = 0;
    const CrcCalculator* engine_ = nullptr;
    uint64_t reg_ = 0;
};

CString checkOfText(std::string_view text, int checkType) {
    CheckCode code(checkType);
    code.add(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return code.text();
}

int checkCrc1Failure(QOLT_DATA& data, const comm::ArgItems& items, int status, int code) {
    comm::storeText(data, items[3], CString());
    comm::storeNumber(data, items[4], status);
    return code;
}
}  // namespace

namespace comm {

int crcCheck(QOLT_DATA& data, std::string_view args, int index) {
    const ArgItems items = splitArgs(args, ",");
    if (items.size() != 5) return RESULT_ARGUMENT_COUNT;
    if (index < 0 || index > 2) return RESULT_BAD_INDEX;
    CString held;
    const std::string_view hex = evaluateText(data, items[0], held);
    AlgoParams params{};
    params.width = CRC_WIDTHS[index];
    params.poly = hexParameter(data, items[1]);
    params.init = hexParameter(data, items[2]);
    params.xorOut = hexParameter(data, items[3]);
    params.refIn = false;
    params.refOut = false;
    storeText(data, items[4], printCrc(freeCrcOfHex(params, hex)));
    return RESULT_DONE;
}

int crcCheckForStd(QOLT_DATA& data, std::string_view args, int index) {
    const ArgItems items = splitArgs(args, ",");
    if (items.size() != 2) return RESULT_ARGUMENT_COUNT;
    if (index < 0 || index >= STD_CRC_COUNT) return RESULT_BAD_INDEX;
    CString held;
    const std::string_view hex = evaluateText(data, items[0], held);
    storeText(data, items[1], printCrc(crcOfHex(stdCrcEngine(index), hex)));
    return RESULT_DONE;
}

int checkCrc(QOLT_DATA& data, std::string_view args) {
    const ArgItems items = splitArgs(args, ",");
    if (items.size() != 3) return CHECKCRC_ARGUMENT_COUNT;
    CString held;
    const std::string_view text = evaluateText(data, items[0], held);
    double type = 0.0;
    readNumber(data, items[1], type);
    storeText(data, items[2], checkOfText(text, CDevServer::Double2Int(type)));
    return RESULT_DONE;
}

int checkCrc1(QOLT_DATA& data, std::string_view args) {
    const ArgItems items = splitArgs(args, ",");
    if (items.size() > 5) return checkCrc1Failure(data, items, RESULT_ARGUMENT_COUNT, RESULT_ARGUMENT_COUNT);
    if (items.size() != 5) return RESULT_ARGUMENT_COUNT;
    CString held;
    std::string_view text;
    int format = 0;
    int checkType = 0;
    if (readText(data, items[0], held, text) == 0 || readInt(data, items[1], format) == 0 ||
        readInt(data, items[2], checkType) == 0) {
        return checkCrc1Failure(data, items, CHECKCRC1_STATUS_BAD_INPUT, CHECKCRC1_BAD_INPUT);
    }
    CString code;
    if (format != 0) {
        code = checkOfText(text, checkType);
    } else {
        // Format 0 takes hexadecimal digits of either case, an even number
        // of them (none is allowed), and refuses anything else; the digits
        // are checked as they are decoded.
        CheckCode check(checkType);
        if (text.size() % 2 != 0 ||
            !forEachHexDigitPiece(text, [&](const unsigned char* bytes, size_t count) { check.add(bytes, count); })) {
            return checkCrc1Failure(data, items, CHECKCRC1_STATUS_BAD_INPUT, CHECKCRC1_BAD_INPUT);
        }
        code = check.text();
    }
    storeText(data, items[3], code);
    storeNumber(data, items[4], RESULT_DONE);
    return CHECKCRC1_DONE;
}

}  // namespace comm

namespace CDevBas {

int mfCrcCheck(QOLT_DATA& data, CString& args, int index) { return comm::crcCheck(data, comm::viewOf(args), index); }

int mfCrcCheckForStd(QOLT_DATA& data, CString& args, int index) {
    return comm::crcCheckForStd(data, comm::viewOf(args), index);
}

int mf_CheckCrc(QOLT_DATA& data, CString& args) { return comm::checkCrc(data, comm::viewOf(args)); }

int mfCheckCRC1(QOLT_DATA& data, CString& args) { return comm::checkCrc1(data, comm::viewOf(args)); }

}  // namespace CDevBas
