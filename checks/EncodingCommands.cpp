#include "checks/EncodingCommands.h"

#include <climits>
#include <vector>

#include "checks/ConvertCode.h"
#include "service/HexConvert.h"
#include "service/Split.h"
#include "service/Numeric.h"
#include "service/VarAccess.h"

namespace {

struct Arguments {
    std::vector<CString> items;
    bool hasStatus() const { return items.size() == 4; }
};

// Reports `code` in the status variable when the command was given one.
int finish(QOLT_DATA& data, const Arguments& args, int code) {
    if (args.hasStatus()) comm::storeNumber(data, args.items[3], code);
    return code;
}

// The swap flag counts only when it rounds to exactly 1. False when the
// argument names a string variable.
bool readSwapFlag(QOLT_DATA& data, const CString& argument, bool& swap) {
    double value = 0.0;
    if (CDevServer::SvrGetParaValue(data, argument, value) == 0) return false;
    swap = CDevServer::Double2Int(value) == 1;
    return true;
}

// Converts into a buffer with room for every character and keeps exactly
// the bytes produced. Input the source cannot take is skipped, as
// "//IGNORE" asks; only a pair of encodings that cannot be opened fails.
bool convert(const char* from, const char* to, const char* in, int inLength, size_t room, CByteArray& out) {
    // A text too long for the room to be counted in an int cannot be done.
    if (room >= static_cast<size_t>(INT_MAX)) return false;
    // One spare byte, never written, keeps the buffer real when the room is 0.
    out.SetSize(static_cast<int>(room + 1));
    size_t left = room;
    char* target = reinterpret_cast<char*>(out.GetData());
    if (convertCode(from, to, in, static_cast<size_t>(inLength), target, left) == CodeConversion::CannotOpen) {
        return false;
    }
    out.SetSize(static_cast<int>(room - left));
    return true;
}

// The common end of the commands that deliver bytes: swapped when asked,
// stored as hexadecimal text, success reported.
int storeBytes(QOLT_DATA& data, const Arguments& args, CByteArray& bytes, bool swap) {
    if (swap) CDevServer::SvrChangeStrIncode(bytes, 0);
    CString hex;
    CDevServer::SvrHByte2HStr(bytes, hex);
    comm::storeText(data, args.items[1], hex);
    return finish(data, args, ENCODING_DONE);
}

struct ToBytes {
    const char* to;
    bool withTerminator;  // convert the source's terminating zero as well
};

// UTF-8 to GB18030 or UTF-16LE bytes, stored as hexadecimal text.
int utf8ToBytes(QOLT_DATA& data, CString& argText, const ToBytes& target) {
    Arguments args{CDevServer::SplitCString(argText, ",")};
    if (args.items.size() != 3 && args.items.size() != 4) return ENCODING_ARGUMENT_COUNT;
    CString source;
    if (CDevServer::SvrGetParaValue(data, args.items[0], source) == 0) return finish(data, args, ENCODING_BAD_ARGUMENT);
    if (args.hasStatus()) {
        CByteArray bytes;
        CString hex = source;
        if (CDevServer::SvrHStr2HByte(hex, bytes) == 0) return finish(data, args, ENCODING_BAD_ARGUMENT);
        CDevServer::SvrByte2Str(bytes, source);
    }
    bool swap = false;
    if (!readSwapFlag(data, args.items[2], swap)) return finish(data, args, ENCODING_BAD_ARGUMENT);

    // Every UTF-8 byte becomes at most four bytes of either target.
    const int inLength = source.GetLength() + (target.withTerminator ? 1 : 0);
    CByteArray converted;
    if (!convert("UTF-8", target.to, source.GetString(), inLength, 4 * static_cast<size_t>(inLength), converted)) {
        return finish(data, args, ENCODING_CANNOT_CONVERT);
    }
    return storeBytes(data, args, converted, swap);
}

enum class FromBytes { Gb18030, Utf16le };

// GB18030 or UTF-16LE bytes, given as hexadecimal text, to UTF-8: stored as
// text, or as hexadecimal text when a status variable is given.
int bytesToUtf8(QOLT_DATA& data, CString& argText, FromBytes source) {
    Arguments args{CDevServer::SplitCString(argText, ",")};
    if (args.items.size() != 3 && args.items.size() != 4) return ENCODING_ARGUMENT_COUNT;
    CString hex;
    if (CDevServer::SvrGetParaValue(data, args.items[0], hex) == 0) return finish(data, args, ENCODING_BAD_ARGUMENT);
    CByteArray bytes;
    CDevServer::SvrHStr2HByte(hex, bytes);  // empty or odd: no bytes, and an empty result
    bool swap = false;
    if (!readSwapFlag(data, args.items[2], swap)) return finish(data, args, ENCODING_BAD_ARGUMENT);
    if (swap) CDevServer::SvrChangeStrIncode(bytes, 0);

    const char* from = "GB18030";
    if (source == FromBytes::Gb18030) {
        bytes.SetAtGrow(bytes.GetSize(), 0);
    } else {
        from = "UTF-16LE";
        if (bytes.GetSize() % 2 != 0) bytes.SetSize(bytes.GetSize() - 1);
        if (bytes.GetSize() == 0 || bytes[bytes.GetSize() - 1] != 0) {
            bytes.SetAtGrow(bytes.GetSize(), 0);
            bytes.SetAtGrow(bytes.GetSize(), 0);
        }
    }
    // UTF-8 needs at most two bytes per source byte of either encoding.
    CByteArray converted;
    const auto* in = reinterpret_cast<const char*>(bytes.GetData());
    if (!convert(from, "UTF-8//IGNORE", in, bytes.GetSize(), 2 * static_cast<size_t>(bytes.GetSize()), converted)) {
        return finish(data, args, ENCODING_CANNOT_CONVERT);
    }
    CString text;
    CDevServer::SvrByte2Str(converted, text);  // the text ends at its first zero character
    if (args.hasStatus()) {
        CString textHex;
        CDevServer::SvrStr2Hbyte(text, textHex);
        comm::storeText(data, args.items[1], textHex);
    } else {
        comm::storeText(data, args.items[1], text);
    }
    return finish(data, args, ENCODING_DONE);
}

}  // namespace

namespace CDevBas {

int mf_Utf8ToAscii(QOLT_DATA& data, CString& args) { return utf8ToBytes(data, args, {"GB18030//IGNORE", false}); }

int mf_Utf8ToUnicode(QOLT_DATA& data, CString& args) { return utf8ToBytes(data, args, {"UTF-16LE//IGNORE", true}); }

int mf_AsciiToUtf8(QOLT_DATA& data, CString& args) { return bytesToUtf8(data, args, FromBytes::Gb18030); }

int mf_UnicodeToUtf8(QOLT_DATA& data, CString& args) { return bytesToUtf8(data, args, FromBytes::Utf16le); }

int mf_FormatUtf8(QOLT_DATA& data, CString& argText) {
    Arguments args{CDevServer::SplitCString(argText, ",")};
    CString text;
    if (args.items.size() == 2) {
        if (CDevServer::SvrGetParaValue(data, args.items[0], text) == 0) return ENCODING_ARGUMENT_COUNT;
        CString hex;
        CDevServer::SvrStr2Hbyte(text, hex);
        comm::storeText(data, args.items[1], hex);
        return ENCODING_DONE;
    }
    if (!args.hasStatus()) return ENCODING_ARGUMENT_COUNT;
    // A numeric variable as the text is reported like a wrong count.
    if (CDevServer::SvrGetParaValue(data, args.items[0], text) == 0) return finish(data, args, ENCODING_ARGUMENT_COUNT);
    CByteArray bytes;
    CDevServer::SvrStr2Byte(text, bytes);
    bool swap = false;
    if (!readSwapFlag(data, args.items[2], swap)) return finish(data, args, ENCODING_BAD_ARGUMENT);
    return storeBytes(data, args, bytes, swap);
}

int HexstrToStr(QOLT_DATA& data, CString& argText) {
    Arguments args{CDevServer::SplitCString(argText, ",")};
    if (!args.hasStatus()) return ENCODING_ARGUMENT_COUNT;
    CString hex;
    CByteArray bytes;
    bool swap = false;
    if (CDevServer::SvrGetParaValue(data, args.items[0], hex) == 0 || CDevServer::SvrHStr2HByte(hex, bytes) == 0 ||
        !readSwapFlag(data, args.items[2], swap)) {
        return finish(data, args, ENCODING_BAD_ARGUMENT);
    }
    if (swap) CDevServer::SvrChangeStrIncode(bytes, 0);
    CString text;
    CDevServer::SvrByte2Str(bytes, text);
    comm::storeText(data, args.items[1], text);
    return finish(data, args, ENCODING_DONE);
}

}  // namespace CDevBas
