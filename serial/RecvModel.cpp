#include "serial/RecvModel.h"

#include <cstring>
#include <utility>

#include "service/HexConvert.h"
#include "service/DeviceConfig.h"
#include "serial/ReadRoutines.h"
#include "serial/ReceiveBounds.h"
#include "serial/ReceiveChecks.h"

namespace {
// The length of the plain text SvrByte2Str makes of `count` bytes: up to the
// first zero byte.
int plainTextLength(const void* bytes, int count) {
    const void* zero = std::memchr(bytes, 0, static_cast<size_t>(count));
    return zero == nullptr ? count : static_cast<int>(static_cast<const char*>(zero) - static_cast<const char*>(bytes));
}

unsigned char lowByte(int setting) { return static_cast<unsigned char>(setting & 0xFF); }

int receiveByMode(QOLT_DATA& data, const DeviceSettings& s, CByteArray& received) {
    switch (s.endMode) {
        case END_BY_STOP_CHAR:
            return CDevBas::mfRecvDataEndcharCheck(data, received, s.wait, lowByte(s.stopChar));
        case END_BY_LENGTH:
            return CDevBas::mfRecvDataLengthCheck(data, received, s.wait, s.stopLength);
        case END_BY_TIME:
            return CDevServer::mfReadCommUseSleep(data, received, static_cast<unsigned int>(s.wait)) <= 0
                       ? RECEIVE_NOTHING
                       : RECEIVE_OK;
        case END_BY_STOP_CHAR_OR_LENGTH:
            return CDevBas::mfRecvDataLengthOrEndcharCheck(data, received, s.wait, s.stopLength, lowByte(s.stopChar));
        case END_BY_START_AND_STOP_CHAR:
            return CDevBas::mfRecvDataStarAndEndcharCheck(data, received, s.wait, lowByte(s.startChar),
                                                          lowByte(s.stopChar));
        default:
            return RECEIVE_NOT_KEPT;
    }
}

// SETPARAM accepts only these; a stored configuration may hold others, which
// are kept as they are. Receiving by them would take a reply from the port
// and then report success with an empty text (another protocol type) or
// with no reply at all (another end mode).
bool keepsReplies(const DeviceSettings& s) {
    const bool protocol = s.protocol == STRING_PROTOCOL || s.protocol == HEX_PROTOCOL;
    return protocol && s.endMode >= 0 && s.endMode < END_MODES;
}

// A short receive by length, on the stack: the same port call and checks as
// mfRecvDataLengthCheck, and the text SvrByte2Str or SvrHByte2HStr would
// make of the bytes, written straight into the reply's own storage.
int receiveShortByLength(QOLT_DATA& data, const DeviceSettings& s, comm::ReplyText& reply) {
    const int length = s.stopLength;
    // Zeroed as far as the length reaches, sixteen bytes a store: the
    // library's memset would cost a call for the few bytes of a reply.
    unsigned char bytes[comm::ReplyText::SHORT_REPLY];
    static_assert(comm::ReplyText::SHORT_REPLY % 16 == 0, "the last store stays inside");
    for (int k = 0; k < length; k += 16) std::memset(bytes + k, 0, 16);
    int kept = 0;
    const int code = comm::recvByLengthInto(data, bytes, s.wait, length, kept);
    if (kept == 0) return code;
    if (s.protocol == STRING_PROTOCOL) {
        const int shown = plainTextLength(bytes, kept);
        if (shown > 0) std::memcpy(reply.place(shown), bytes, static_cast<size_t>(shown));
    } else {
        // The digits of SvrHByte2HStr, written straight into the reply:
        // that routine builds a CString of its own.
        comm::bytesToHexDigits(bytes, static_cast<size_t>(kept), reply.place(2 * kept));
    }
    return code;
}

// A longer receive by length under the string protocol: the bytes go
// straight into the text's own storage, which is zeroed first, so that what
// a port claims to have placed but never wrote reads as the text's end, as
// it did in an array, and the text is cut at its first zero byte in place.
// One megabyte is a usual reply here; it is neither gathered in an array nor
// copied into the text.
int receiveLongTextByLength(QOLT_DATA& data, const DeviceSettings& s, comm::ReplyText& reply) {
    const int length = s.stopLength;
    CString text;
    char* room = text.GetBufferSetLength(length);
    int kept = 0;
    const int code = comm::recvByLengthInto(data, reinterpret_cast<unsigned char*>(room), s.wait, length, kept);
    if (kept == 0) return code;
    text.ReleaseBuffer(plainTextLength(room, kept));
    reply.hold(std::move(text));
    return code;
}

// Any other receive: the bytes gathered in an array, the text made of them.
int receiveIntoArray(QOLT_DATA& data, const DeviceSettings& settings, comm::ReplyText& reply) {
    CByteArray received;
    const int code = receiveByMode(data, settings, received);
    if (received.GetSize() == 0) return code;
    CString text;
    if (settings.protocol == STRING_PROTOCOL) {
        // The text SvrByte2Str makes, up to the first zero byte, without the
        // zero it appends: at a full array that would move every byte again.
        const char* bytes = reinterpret_cast<const char*>(received.GetData());
        text = CString(bytes, plainTextLength(bytes, received.GetSize()));
    } else {
        CDevServer::SvrHByte2HStr(received, text);
    }
    reply.hold(std::move(text));
    return code;
}
}  // namespace

namespace comm {

CString ReplyText::take() {
    if (room_.holds(text_)) return CString(text_.GetString(), text_.GetLength());
    return std::move(text_);
}

int receiveReply(QOLT_DATA& data, ReplyText& reply) { return receiveReply(data, readSettings(data), reply); }

int receiveReply(QOLT_DATA& data, const DeviceSettings& settings, ReplyText& reply) {
    if (!keepsReplies(settings)) return RECEIVE_NOT_KEPT;
    if (settings.endMode == END_BY_LENGTH && settings.stopLength >= 0 &&
        settings.stopLength <= ReplyText::SHORT_REPLY) {
        return receiveShortByLength(data, settings, reply);
    }
    if (settings.endMode == END_BY_LENGTH && settings.protocol == STRING_PROTOCOL &&
        isUsableReceiveLength(settings.stopLength)) {
        return receiveLongTextByLength(data, settings, reply);
    }
    return receiveIntoArray(data, settings, reply);
}

}  // namespace comm

namespace CDevBas {

int mfRecvModel(QOLT_DATA& data, CString& text) {
    text = CString();
    comm::ReplyText reply;
    const int code = comm::receiveReply(data, reply);
    text = reply.take();
    return code;
}

}  // namespace CDevBas
