// Conversions between text, bytes and hexadecimal text (two digits per
// byte, high digit first, no separators; written upper-case, read in either
// case).
#pragma once

#include "compat/CByteArray.h"
#include "compat/CString.h"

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
// True when every character is a hexadecimal digit (either case): the
// commands that send hexadecimal text check it with this before sending.
bool isHexText(const CString& text) noexcept;

// The text cut at every space by the argument-splitting rule and joined again,
// so "01 02 03" becomes "010203" (blanks around the later pieces go as well).
CString withoutSpaces(CString text);
}  // namespace comm
