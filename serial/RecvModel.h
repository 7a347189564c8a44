// Receives one reply by the device's configured read end mode.
#pragma once

#include <utility>

#include "QoltData.h"
#include "compat/CString.h"
#include "service/DeviceConfig.h"

namespace CDevBas {
// Returns a receive code (0 valid reply, -2 unusable end condition, -4
// nothing received, -5 end condition not met, -6 settings that cannot keep a
// reply, with no port call) and always sets `text`: plain under the string
// protocol, hexadecimal under the hex protocol, empty when nothing usable
// arrived.
int mfRecvModel(QOLT_DATA& data, CString& text);
}  // namespace CDevBas

namespace comm {
// A received reply's text. The reply of a receive by length of up to
// SHORT_REPLY bytes, the usual one, is written into storage of its own, so
// that it takes no heap block; any other is held in a CString of its own.
class ReplyText {
public:
    static constexpr int SHORT_REPLY = 256;  // bytes

    ReplyText() noexcept = default;
    ReplyText(const ReplyText&) = delete;
    ReplyText& operator=(const ReplyText&) = delete;

    // The text, to be read or stored; it must not be moved from (take() is
    // for that), and it lives no longer than this object.
    CString& text() noexcept { return text_; }
    bool IsEmpty() const noexcept { return text_.IsEmpty(); }
    // The text as a CString of its own.
    CString take();

    // For the receive: room for `length` characters (at most 2 * SHORT_REPLY)
    // that the text then holds, or the text itself.
    char* place(int length) noexcept {
        char* characters = room_.place(length);
        text_ = room_.borrow();
        return characters;
    }
    void hold(CString&& text) noexcept { text_ = std::move(text); }

private:
    CStringRoom<2 * SHORT_REPLY> room_;
    CString text_;
};

// mfRecvModel with the text in `reply`, which starts empty.
int receiveReply(QOLT_DATA& data, ReplyText& reply);
// The same with the settings already read (comm::readSettings).
int receiveReply(QOLT_DATA& data, const DeviceSettings& settings, ReplyText& reply);
}  // namespace comm
