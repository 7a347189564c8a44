// The five ways of reading a reply from the port into an accumulator. Each
// returns the number of bytes the accumulator holds afterwards, or -1 without
// port. No routine takes more than a port call's buffer holds, whatever the
// port claims to have placed, nor more than the bounds of ReceiveBounds.h.
#pragma once

#include "ICommunication.h"
#include "QoltData.h"
#include "compat/CByteArray.h"
#include "service/PortWait.h"

namespace CDevServer {
// Block after block for as long as the port says more may follow.
int mfReadCommUseSleep(QOLT_DATA& data, CByteArray& received, unsigned int wait);
// Block by block until a block is short or ends with the stop character.
int mfReadCommUseStopChar(QOLT_DATA& data, CByteArray& received, unsigned int wait, unsigned char stopChar);
// One call for `length` bytes. An unusable length reads nothing.
int mfReadCommUseLength(QOLT_DATA& data, CByteArray& received, unsigned int wait, int length);
// One call that ends at the stop character or after `length` bytes; 0 when
// nothing came. A length of 0 or an unusable one reads nothing.
int mfReadCommUseStopCharOrLength(QOLT_DATA& data, CByteArray& received, unsigned char stopChar, unsigned int wait,
                                  int length);
// Block by block until a block is short or the data ends with the stop bytes.
int mfReadCommUseStopStr(QOLT_DATA& data, CByteArray& received, unsigned int wait, CByteArray& stopBytes);
}  // namespace CDevServer

namespace comm {
// What one port call placed, as far as it can be true: a port that claims
// more than the buffer it was given holds has placed at most that buffer.
inline int placedBytes(int result, int capacity) noexcept {
    if (result <= 0) return 0;
    return result < capacity ? result : capacity;
}

// The port call of mfReadCommUseLength into a buffer of the caller's, which
// holds `length` zeroed bytes (a usable length; a length of 0 needs no
// buffer): the bytes placed, or -1 without port. Inline: SENDANDRECV's usual
// receive is this one call.
inline int readByLengthInto(QOLT_DATA& data, unsigned char* buffer, unsigned int wait, int length) {
    if (data.pComm == nullptr) return -1;
    unsigned char none = 0;  // a zero length still hands the port a valid buffer
    int count = length;
    return placedBytes(data.pComm->ReadDataByLength(length > 0 ? buffer : &none, &count, portWait(wait)), length);
}
}  // namespace comm
