// Arbitrary bytes (above 127, embedded zeros) through the text types, the
// argument cutting, the hexadecimal conversions and the commands that
// convert and check text held in a host variable (the character-set
// conversion is reached through those). Besides memory errors it checks the
// round trips that must hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "service/HexConvert.h"
#include "service/Split.h"
#include "compat/CByteArray.h"
#include "compat/CString.h"
#include "frame/DevCtrl.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakePort.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void stringOperations(FuzzedDataProvider& in, const std::string& bytes) {
    CString text(bytes.data(), static_cast<int>(bytes.size()));
    require(text.GetLength() == static_cast<int>(bytes.size()));
    const int start = in.ConsumeIntegral<int>();
    const int count = in.ConsumeIntegral<int>();
    const CString mid = text.Mid(start, count);
    require(mid.GetLength() >= 0 && mid.GetLength() <= text.GetLength());
    require(text.Left(count).GetLength() <= text.GetLength());
    require(text.Right(count).GetLength() <= text.GetLength());
    const std::string needle = in.ConsumeRandomLengthString(4);
    const int at = text.Find(needle.c_str());
    require(at < text.GetLength() || (at == 0 && needle.empty()) || at < 0);

    CString copy = text;
    copy.TrimLeft();
    copy.TrimRight();
    copy.MakeUpper();
    copy += text;
    copy += static_cast<char>(in.ConsumeIntegral<unsigned char>());
    require(copy.GetLength() <= 2 * text.GetLength() + 1);
    char* buffer = copy.GetBufferSetLength(in.ConsumeIntegralInRange<int>(-1, 2 * text.GetLength() + 2));
    require(buffer != nullptr);
    copy.ReleaseBuffer(-1);
    require(copy.GetLength() == static_cast<int>(std::strlen(copy.GetString())));
    CString formatted;
    formatted.Format("%s|%d", text.GetString(), count);
}

void cutting(FuzzedDataProvider& in, const std::string& bytes) {
    const std::string separator = in.ConsumeRandomLengthString(3);
    CString text(bytes.data(), static_cast<int>(bytes.size()));
    CString sep(separator.c_str());
    const std::vector<CString> items = CDevServer::SplitCString(text, sep);
    require(!items.empty());
    CString whole(bytes.data(), static_cast<int>(bytes.size()));
    CString left, right;
    CDevServer::SvrGetCmdStr(whole, sep, left, whole);
}

void hexadecimal(const std::string& bytes) {
    CByteArray raw;
    CString text(bytes.data(), static_cast<int>(bytes.size()));
    require(CDevServer::SvrStr2Byte(text, raw) == text.GetLength());
    CString hex;
    CDevServer::SvrHByte2HStr(raw, hex);
    require(hex.GetLength() == 2 * raw.GetSize());
    CByteArray back;
    if (raw.GetSize() > 0) {
        require(CDevServer::SvrHStr2HByte(hex, back) == 1);
        require(back.GetSize() == raw.GetSize() && std::memcmp(back.GetData(), raw.GetData(), raw.GetSize()) == 0);
    }
    require(comm::isHexText(hex));
    CString hexOfText;
    CDevServer::SvrStr2Hbyte(text, hexOfText);

    // The bytes read as hexadecimal text, whatever they hold.
    CByteArray fromHex;
    CDevServer::SvrHStr2HByte(text, fromHex);
    CDevServer::SvrChangeStrIncode(fromHex, 0);
    CString asText;
    CDevServer::SvrByte2Str(fromHex, asText);
}

// The converting and checking commands, with the bytes in a host variable
// (where a script's text comes from) and once as a literal argument.
void commands(const std::string& bytes) {
    testing_support::FakeHost host;
    host.stringVar("a", bytes).stringVar("R").doubleVar("S");
    testing_support::FakePort port;
    CDevCtrl dev("fuzz", &host);
    dev.UpdataCommunication(&port);
    static const char* const forms[] = {
        "UTF8TOASCII(a,R,0)", "UTF8TOASCII(a,R,1,S)", "UTF8TOUNICODE(a,R,1)", "UTF8TOUNICODE(a,R,0,S)",
        "ASCIITOUTF8(a,R,0)", "ASCIITOUTF8(a,R,1,S)", "UNICODETOUTF8(a,R,1)", "UNICODETOUTF8(a,R,0,S)",
        "FORMATUTF8(a,R)",    "FORMATUTF8(a,R,1,S)",  "HEXSTRTOSTR(a,R,1,S)", "HSTR2FLOAT(a,S)",
        "CheckSum(a,R,S)",    "CheckXor(a,R,S)",      "CHECKCRC(a,5,R)",      "CRC16(a,1021,FFFF,0,R,S)",
        "CRC-16/MODBUS(a,R)", "CHECKCRC1(a,0,5,R,S)", "SendData(0,a,S)",      "WRITE(a,S)"};
    for (const char* form : forms) dev.DevIOCtrl(form);
    // The bytes as the argument text itself, as far as a command string can
    // carry them (up to a zero byte).
    const std::string literal(bytes.c_str());
    for (const char* keyword : {"FORMATUTF8(", "HEXSTRTOSTR(", "UTF8TOASCII(", "CRC-32("}) {
        dev.DevIOCtrl((keyword + literal + ",R,0,S)").c_str());
    }
    dev.CleanupDevice();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider in(data, size);
    stringOperations(in, bytes);
    cutting(in, bytes);
    hexadecimal(bytes);
    commands(bytes);
    return 0;
}
