/*
 * Implements a text that is one pointer to its characters, with length and capacity in a header
 * just before them. Storage is the shared empty block, borrowed storage, or a heap block this
 * object alone owns, and isShared tells the last from the other two. Setting goes through assign
 * and growing through reserveKeep; both give a shared text its own heap block before storing
 * characters. Trimming and upper-casing work in place, in borrowed storage too. A caller that
 * writes through GetBuffer must call ReleaseBuffer to bring the length up to date.
 */
#include "compat/CString.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "compat/Blank.h"
#include "compat/CLocale.h"

namespace {
// Storage for the shared empty text: a header with length and capacity 0,
// then the terminator. Nothing ever writes to it except a zero terminator.
alignas(CString::Header) char g_nilBlock[sizeof(CString::Header) + 1] = {};

int clampInt(long long v, int lo, int hi) noexcept { return v < lo ? lo : (v > hi ? hi : static_cast<int>(v)); }
}  // namespace

// A constant address, set before any constructor runs, so that static texts elsewhere can start
// from it.
char* const _afxPchNil = g_nilBlock + sizeof(CString::Header);

CString::CString(const char* text) : m_pchData(_afxPchNil) {
    if (text != nullptr) assign(text, static_cast<int>(std::strlen(text)));
}

CString::CString(const char* bytes, int length) : m_pchData(_afxPchNil) {
    if (bytes != nullptr && length > 0) assign(bytes, length);
}

// Copies the characters even of a borrowed text, so the copy may outlive that storage; an empty
// source allocates nothing.
CString::CString(const CString& other) : m_pchData(_afxPchNil) { assign(other.m_pchData, other.GetLength()); }

CString& CString::operator=(const CString& other) {
    if (this != &other) assign(other.m_pchData, other.GetLength());
    return *this;
}

CString& CString::operator=(const char* text) {
    if (text == nullptr) {
        assign("", 0);
    } else if (text >= m_pchData && text <= m_pchData + GetLength()) {
        CString copy(text);  // the source lies inside this text
        *this = std::move(copy);
    } else {
        assign(text, static_cast<int>(std::strlen(text)));
    }
    return *this;
}

CString& CString::operator+=(const CString& other) {
    const int add = other.GetLength();
    if (add == 0) return *this;
    const int oldLength = GetLength();
    if (&other == this) {
        CString copy(other);
        return *this += copy;
    }
    reserveKeep(oldLength + add);
    std::memcpy(m_pchData + oldLength, other.m_pchData, static_cast<size_t>(add));
    header()->length = oldLength + add;
    m_pchData[oldLength + add] = '\0';
    return *this;
}

CString& CString::operator+=(char ch) {
    const int oldLength = GetLength();
    reserveKeep(oldLength + 1);
    m_pchData[oldLength] = ch;
    header()->length = oldLength + 1;
    m_pchData[oldLength + 1] = '\0';
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text == nullptr || *text == '\0') return *this;
    // The temporary copies the characters before this text's block can be replaced, so the
    // argument may point into this very text.
    return *this += CString(text);
}

// The length stays as it was until ReleaseBuffer. Asking an empty text for 0 bytes returns the
// shared empty block, which has no room for characters.
char* CString::GetBuffer(int minLength) {
    // A caller may write into the buffer: borrowed storage is copied first.
    if (minLength > GetLength() || (m_pchData != _afxPchNil && isShared())) reserveKeep(minLength);
    return m_pchData;
}

char* CString::GetBufferSetLength(int length) {
    if (length < 0) length = 0;
    const int oldLength = GetLength();
    if (length == 0) {
        // A shared text just lets go of its storage without writing to it; an owned block is kept
        // for reuse.
        if (isShared()) {
            m_pchData = _afxPchNil;
            return m_pchData;
        }
        header()->length = 0;
        m_pchData[0] = '\0';
        return m_pchData;
    }
    reserveKeep(length);
    // Fresh heap memory and the remains of a longer text are both arbitrary, so the added bytes
    // are cleared.
    if (length > oldLength) std::memset(m_pchData + oldLength, 0, static_cast<size_t>(length - oldLength));
    header()->length = length;
    m_pchData[length] = '\0';
    return m_pchData;
}

void CString::ReleaseBuffer(int newLength) {
    if (isShared()) return;
    if (newLength < 0) {
        // The search stops at the capacity: a buffer filled without a zero byte takes its whole
        // capacity as length, and the block has one more byte for the terminator.
        newLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(header()->capacity)));
    }
    if (newLength > header()->capacity) newLength = header()->capacity;
    header()->length = newLength;
    m_pchData[newLength] = '\0';
}

int CString::Find(const char* text) const noexcept {
    if (text == nullptr) return -1;
    // strstr stops at the first zero byte, so text after an embedded zero is not found here, while
    // the search for a single character covers the full length.
    const char* hit = std::strstr(m_pchData, text);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::Find(char ch) const noexcept {
    const void* hit = std::memchr(m_pchData, ch, static_cast<size_t>(GetLength()));
    return hit == nullptr ? -1 : static_cast<int>(static_cast<const char*>(hit) - m_pchData);
}

CString CString::Mid(int start, int count) const {
    const int length = GetLength();
    // The start is clipped first because the room left depends on it: on 5 bytes, Mid(3, 10) gives
    // the last 2, and Mid(9, 1) becomes start 5, count 0, the empty text.
    start = clampInt(start, 0, length);
    count = clampInt(count, 0, length - start);
    return CString(m_pchData + start, count);
}

CString CString::Mid(int start) const { return Mid(start, GetLength()); }

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
    const int length = GetLength();
    count = clampInt(count, 0, length);
    return CString(m_pchData + (length - count), count);
}

void CString::TrimLeft() noexcept {
    const int length = GetLength();
    int skip = 0;
    while (skip < length && comm::isBlank(m_pchData[skip])) ++skip;
    if (skip == 0) return;
    // The extra byte moves the terminator along: two blanks and "ab" have length 4 and skip 2, so
    // 3 bytes move and the length becomes 2.
    std::memmove(m_pchData, m_pchData + skip, static_cast<size_t>(length - skip + 1));
    header()->length = length - skip;
}

void CString::TrimRight() noexcept {
    int length = GetLength();
    if (length == 0 || !comm::isBlank(m_pchData[length - 1])) return;
    while (length > 0 && comm::isBlank(m_pchData[length - 1])) --length;
    header()->length = length;
    m_pchData[length] = '\0';
}

void CString::MakeUpper() noexcept {
    const int length = GetLength();
    for (int i = 0; i < length; ++i) {
        if (m_pchData[i] >= 'a' && m_pchData[i] <= 'z') m_pchData[i] = static_cast<char>(m_pchData[i] - 'a' + 'A');
    }
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    if (format == nullptr) {
        assign("", 0);
        return;
    }
    char local[256];
    va_list copy;
    // The first pass uses up its argument list, and a long result needs args for a second one.
    va_copy(copy, args);
    const int needed = compat::formatC(local, sizeof local, format, copy);
    va_end(copy);
    if (needed < 0) {
        assign("", 0);
        return;
    }
    // 255 characters and the terminator just fill the local buffer; 256 take the second pass.
    if (needed < static_cast<int>(sizeof local)) {
        assign(local, needed);
        return;
    }
    // Built in a separate text, since an argument may point at this text's own characters, which
    // must last until formatting is done.
    CString result;
    char* buffer = result.GetBufferSetLength(needed);
    compat::formatC(buffer, static_cast<unsigned long>(needed) + 1, format, args);
    *this = std::move(result);
}

void CString::assign(const char* bytes, int length) {
    if (length <= 0) {
        if (!isShared()) {
            header()->length = 0;
            m_pchData[0] = '\0';
        } else {
            m_pchData = _afxPchNil;  // borrowed storage is left as it is
        }
        return;
    }
    if (isShared() || header()->capacity < length) {
        // Allocate before releasing: `bytes` may point into this text.
        const size_t size = sizeof(Header) + static_cast<size_t>(length) + 1;
        auto* block = static_cast<Header*>(::operator new(size));
        block->length = length;
        block->capacity = length;
        char* data = reinterpret_cast<char*>(block + 1);
        std::memcpy(data, bytes, static_cast<size_t>(length));
        data[length] = '\0';
        release();
        m_pchData = data;
        return;
    }
    // The source may overlap the destination when it lies in this text, hence memmove.
    std::memmove(m_pchData, bytes, static_cast<size_t>(length));
    header()->length = length;
    m_pchData[length] = '\0';
}

// Ensures an owned block with room for capacity characters, keeping the text. An owned block of 10
// asked for 11 grows to 20; an empty text appended to one character at a time goes through
// capacities 1, 2, 4 and 8.
void CString::reserveKeep(int capacity) {
    if (!isShared() && header()->capacity >= capacity) return;
    const int oldLength = GetLength();
    int newCapacity = capacity < oldLength ? oldLength : capacity;  // a borrowed text is kept whole
    if (!isShared()) {
        // Geometric growth keeps repeated appends linear.
        const long long grown = static_cast<long long>(header()->capacity) * 2;
        if (grown > newCapacity) newCapacity = grown > 0x7FFFFF00LL ? 0x7FFFFF00 : static_cast<int>(grown);
        if (newCapacity < capacity) newCapacity = capacity;
    }
    const size_t size = sizeof(Header) + static_cast<size_t>(newCapacity) + 1;
    auto* block = static_cast<Header*>(::operator new(size));
    block->length = oldLength;
    block->capacity = newCapacity;
    char* data = reinterpret_cast<char*>(block + 1);
    // The extra byte is the terminator, which GetBuffer relies on because it adds none itself.
    std::memcpy(data, m_pchData, static_cast<size_t>(oldLength) + 1);
    release();
    m_pchData = data;
}

void CString::release() noexcept {
    if (!isShared()) ::operator delete(header());
    m_pchData = _afxPchNil;
}

// Leaves m_pchData dangling, unlike release: the destructor is done with it, and move assignment
// replaces it at once. Must not be called on shared storage.
void CString::freeStorage() noexcept { ::operator delete(header()); }
