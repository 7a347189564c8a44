// The four framing rules of a receive. Each fills the accumulator through a
// read routine and returns a receive code; after every failure the
// accumulator is empty.
#pragma once

#include "QoltData.h"
#include "compat/CByteArray.h"
#include "serial/ReadRoutines.h"
#include "serial/ReceiveBounds.h"

// Receive codes, shared by the checks, the configured receive and the
// receive commands.
constexpr int RECEIVE_OK = 0;
constexpr int RECEIVE_ARGUMENT_COUNT = -1;  // commands only
constexpr int RECEIVE_UNUSABLE_CONDITION = -2;
constexpr int RECEIVE_NOTHING = -4;  // also: no port
constexpr int RECEIVE_CONDITION_NOT_MET = -5;
// The configured receive only: the settings cannot keep a reply (a protocol
// type other than 0 and 1, or a read end mode outside 0 to 4, which only a
// stored configuration can hold). Nothing is read, so nothing is lost.
constexpr int RECEIVE_NOT_KEPT = -6;

namespace CDevBas {
// The reply must end with the stop character (kept in the reply).
int mfRecvDataEndcharCheck(QOLT_DATA& data, CByteArray& received, int wait, unsigned char stopChar);
// The reply must be exactly `length` bytes.
int mfRecvDataLengthCheck(QOLT_DATA& data, CByteArray& received, int wait, int length);
// The reply fills `length` bytes or, shorter, ends with the stop character.
int mfRecvDataLengthOrEndcharCheck(QOLT_DATA& data, CByteArray& received, int wait, int length, unsigned char stopChar);
// The frame from the last start character through the last stop character
// after it, both kept.
int mfRecvDataStarAndEndcharCheck(QOLT_DATA& data, CByteArray& received, int wait, unsigned char startChar,
                                  unsigned char stopChar);
}  // namespace CDevBas

namespace comm {
// mfRecvDataLengthCheck into a buffer of the caller's, which holds `length`
// zeroed bytes when the length is usable: `kept` is the length on success
// and 0 after every failure. Inline, with the read it makes.
inline int recvByLengthInto(QOLT_DATA& data, unsigned char* buffer, int wait, int length, int& kept) {
    kept = 0;
    if (!isUsableReceiveLength(length)) return RECEIVE_UNUSABLE_CONDITION;
    // Without port the read gives -1: nothing arrived.
    const int placed = readByLengthInto(data, buffer, static_cast<unsigned int>(wait), length);
    if (placed <= 0) return RECEIVE_NOTHING;
    if (placed != length) return RECEIVE_CONDITION_NOT_MET;
    kept = length;
    return RECEIVE_OK;
}
}  // namespace comm
