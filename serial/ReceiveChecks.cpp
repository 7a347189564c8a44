/*
 * Turns raw port reads into framed replies: a check refuses an unusable condition before touching
 * the port, has the bytes read into the accumulator, then judges what arrived. Bytes taken by a
 * read whose check fails are dropped, not handed back to the port, so a later receive cannot pick
 * them up.
 */
#include "serial/ReceiveChecks.h"

#include "serial/ReadRoutines.h"
#include "serial/ReceiveBounds.h"

namespace {
int fail(CByteArray& received, int code) {
    received.SetSize(0);
    return code;
}

// Needs a non-empty array; the checks call it only after a read returned more than 0.
unsigned char lastByte(const CByteArray& received) { return received[received.GetSize() - 1]; }

// Index of the last `byte` at or after `from`, or -1.
int lastIndexOf(const CByteArray& received, unsigned char byte, int from) {
    for (int i = received.GetSize() - 1; i >= from; --i) {
        if (received[i] == byte) return i;
    }
    return -1;
}
}  // namespace

namespace CDevBas {

int mfRecvDataEndcharCheck(QOLT_DATA& data, CByteArray& received, int wait, unsigned char stopChar) {
    if (stopChar == 0) return fail(received, RECEIVE_UNUSABLE_CONDITION);
    if (CDevServer::mfReadCommUseStopChar(data, received, static_cast<unsigned int>(wait), stopChar) <= 0) {
        return fail(received, RECEIVE_NOTHING);
    }
    // The read also ends at a short block, so only the last byte tells whether the stop character
    // came.
    if (lastByte(received) == stopChar) return RECEIVE_OK;
    return fail(received, RECEIVE_CONDITION_NOT_MET);
}

int mfRecvDataLengthCheck(QOLT_DATA& data, CByteArray& received, int wait, int length) {
    if (!comm::isUsableReceiveLength(length)) return fail(received, RECEIVE_UNUSABLE_CONDITION);
    // Sized before the read, which writes straight into this storage, then cut to what was kept. A
    // length of 0 places nothing and gives RECEIVE_NOTHING.
    received.SetSize(length);
    int kept = 0;
    const int code = comm::recvByLengthInto(data, received.GetData(), wait, length, kept);
    received.SetSize(kept);
    return code;
}

int mfRecvDataLengthOrEndcharCheck(QOLT_DATA& data, CByteArray& received, int wait, int length,
                                   unsigned char stopChar) {
    // A length of 0 passes isUsableReceiveLength, so it is refused separately here.
    if (stopChar == 0 || length <= 0 || !comm::isUsableReceiveLength(length)) {
        return fail(received, RECEIVE_UNUSABLE_CONDITION);
    }
    if (CDevServer::mfReadCommUseStopCharOrLength(data, received, stopChar, static_cast<unsigned int>(wait), length) <=
        0) {
        return fail(received, RECEIVE_NOTHING);
    }
    // Tested before the stop character: a reply that fills the length is accepted whatever its
    // last byte.
    if (received.GetSize() >= length) {
        received.SetSize(length);
        return RECEIVE_OK;
    }
    if (lastByte(received) == stopChar) return RECEIVE_OK;
    return fail(received, RECEIVE_CONDITION_NOT_MET);
}

int mfRecvDataStarAndEndcharCheck(QOLT_DATA& data, CByteArray& received, int wait, unsigned char startChar,
                                  unsigned char stopChar) {
    if (startChar == 0 || stopChar == 0) return fail(received, RECEIVE_UNUSABLE_CONDITION);
    // The read ends at the stop character; the start character plays no part in it.
    if (CDevServer::mfReadCommUseStopChar(data, received, static_cast<unsigned int>(wait), stopChar) <= 0) {
        return fail(received, RECEIVE_NOTHING);
    }
    const int start = lastIndexOf(received, startChar, 0);
    const int startPosition = start < 0 ? 0 : start;
    // Without a byte after the start position there is no place for a stop character.
    if (startPosition + 1 >= received.GetSize()) return fail(received, RECEIVE_CONDITION_NOT_MET);
    const int stop = lastIndexOf(received, stopChar, startPosition + 1);
    if (start < 0 || stop < 0) return fail(received, RECEIVE_CONDITION_NOT_MET);

    // Both ends count: 05 02 41 03 with start 02 and stop 03 gives positions 1 and 3, hence 3
    // bytes.
    const int frameLength = stop - start + 1;
    if (start > 0) {
        unsigned char* bytes = received.GetData();
        // Ascending order matters, as the ranges may overlap: each byte is read before a later
        // step overwrites it.
        for (int i = 0; i < frameLength; ++i) bytes[i] = bytes[start + i];
    }
    received.SetSize(frameLength);
    return RECEIVE_OK;
}

}  // namespace CDevBas
