// Conversions between text, bytes and hexadecimal text (two digits per
// byte, high digit first, no separators; written upper-case, read in either
// case).
#pragma once

#include <cstddef>
#include <string_view>

#include "compat/CByteArray.h"
#include "compat/CString.h"
#include "compat/TextView.h"

namespace CDevServer {
// bytes = the characters of text, all of its length. Returns the count.
int SvrStr2Byte(CString& text, CByteArray& bytes);
// Appends one zero byte to `bytes`, then text = the bytes up to the first
// zero byte. Returns the new size of `bytes`.
int SvrByte2Str(CByteArray& bytes, CString& text);
// Hexadecimal text to bytes: 1, or 0 (bytes untouched) for an empty text or
// one of odd length. Pairs are read as far as they form a number, not
// validated: "4G" gives 04.
int SvrHStr2HByte(CString& hex, CByteArray& bytes);
// Two upper-case digits per byte; no bytes give the empty text. Returns 1.
int SvrHByte2HStr(CByteArray& bytes, CString& hex);
// Two upper-case digits per character.
void SvrStr2Hbyte(CString& text, CString& hex);
// Mode 0: pad an odd length with one zero byte, then swap every pair.
// Other modes change nothing. Returns 1.
int SvrChangeStrIncode(CByteArray& bytes, int mode);
}  // namespace CDevServer

namespace comm {
// The digits of SvrHByte2HStr: 2 * count upper-case characters into `out`.
void bytesToHexDigits(const unsigned char* bytes, size_t count, char* out) noexcept;
// The pairs of SvrHStr2HByte: `count` bytes from 2 * count characters.
void hexPairsToBytes(const char* text, size_t count, unsigned char* out) noexcept;
// SvrHStr2HByte over a view of the text.
int hexToBytes(std::string_view hex, CByteArray& bytes);
// isHexText over a view of the text.
bool isHexDigits(std::string_view text) noexcept;

// The bytes of SvrHStr2HByte handed to `use(const unsigned char*, size_t)`
// piece by piece from a buffer on the stack, for a command that only reads
// them once (a CRC over a megabyte needs no megabyte of heap). An empty or
// odd-length text gives no bytes, as there.
template <class Use>
void forEachHexPiece(std::string_view hex, Use use) {
    if (hex.empty() || hex.size() % 2 != 0) return;
    constexpr size_t PIECE = 4096;
    unsigned char piece[PIECE];
    for (size_t done = 0, total = hex.size() / 2; done < total;) {
        const size_t count = total - done < PIECE ? total - done : PIECE;
        hexPairsToBytes(hex.data() + 2 * done, count, piece);
        use(static_cast<const unsigned char*>(piece), count);
        done += count;
    }
}

// Digits only (isHexDigits) decoded in the same pass: false when a character
// is no digit, and then the bytes in `out` are of no use (a block of them
// may be written before the refusal is seen).
bool hexDigitPairsToBytes(const char* text, size_t count, unsigned char* out) noexcept;

// forEachHexPiece for a text that must be digits only, checked as it is
// decoded: false (and the pieces handed on so far are to be dropped) at the
// first character that is no digit. An empty text gives no piece and true.
template <class Use>
bool forEachHexDigitPiece(std::string_view hex, Use use) {
    constexpr size_t PIECE = 4096;
    unsigned char piece[PIECE];
    for (size_t done = 0, total = hex.size() / 2; done < total;) {
        const size_t count = total - done < PIECE ? total - done : PIECE;
        if (!hexDigitPairsToBytes(hex.data() + 2 * done, count, piece)) return false;
        use(static_cast<const unsigned char*>(piece), count);
        done += count;
    }
    return true;
}
// True when every character is a hexadecimal digit (either case): the
// commands that send hexadecimal text check it with this before sending.
bool isHexText(const CString& text) noexcept;

// The text cut at every space by the argument-splitting rule and joined again,
// so "01 02 03" becomes "010203" (blanks around the later pieces go as well).
CString withoutSpaces(CString text);
// The same over a view: `text` itself when it holds no space, else a view of
// `joined`, which then holds the joined pieces.
std::string_view withoutSpaces(std::string_view text, CString& joined);
}  // namespace comm
