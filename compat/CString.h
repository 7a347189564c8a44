// Byte-oriented text with value semantics. A character is one byte; lengths
// count bytes, and the text may carry GB18030 or UTF-8 sequences that this
// type never interprets.
#pragma once

#include <cstdarg>
#include <cstring>

// The shared empty text: every empty CString points here.
extern char* const _afxPchNil;

class CString {
public:
    CString() noexcept : m_pchData(_afxPchNil) {}
    CString(const char* text);  // NOLINT(google-explicit-constructor): MFC-style implicit conversion
    CString(const char* bytes, int length);
    CString(const CString& other);
    CString(CString&& other) noexcept : m_pchData(other.m_pchData) { other.m_pchData = _afxPchNil; }
    // Decided inline: most texts a command handles are the empty text or
    // borrowed, and need no call to be dropped.
    ~CString() {
        if (!isShared()) freeStorage();
    }

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept {
        if (this != &other) {
            if (!isShared()) freeStorage();
            m_pchData = other.m_pchData;
            other.m_pchData = _afxPchNil;
        }
        return *this;
    }
    CString& operator=(const char* text);

    CString& operator+=(const CString& other);
    CString& operator+=(char ch);
    CString& operator+=(const char* text);

    int GetLength() const noexcept { return header()->length; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }

    // Pointer to the zero-terminated characters.
    char* GetBuffer(int minLength);
    const char* GetString() const noexcept { return m_pchData; }
    char operator[](int index) const noexcept { return m_pchData[index]; }

    // Makes the text `length` bytes long (kept bytes stay, new bytes are
    // zero) and returns a writable buffer of at least length + 1 bytes.
    char* GetBufferSetLength(int length);
    // -1: the length becomes the position of the first zero byte.
    void ReleaseBuffer(int newLength = -1);

    int Find(const char* text) const noexcept;
    int Find(char ch) const noexcept;

    // Counts outside the text are clipped to it.
    CString Mid(int start, int count) const;
    CString Mid(int start) const;
    CString Left(int count) const;
    CString Right(int count) const;

    void TrimLeft() noexcept;
    void TrimRight() noexcept;
    void MakeUpper() noexcept;

    // printf-style formatting, always in the C locale so that a host process
    // with a decimal comma still gets "12.500000".
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void FormatV(const char* format, va_list args)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 0)))
#endif
        ;

    // Layout of a text's storage: this header, then the characters.
    struct Header {
        int length;
        int capacity;  // bytes available for characters, terminator excluded; BORROWED: not ours
    };
    static constexpr int BORROWED = -1;

    // A text over storage its caller keeps (a header with capacity BORROWED,
    // the characters, a terminator), so that a name can be handed to a call
    // that takes a CString by value without a heap block. Copies own their
    // storage as always; the object and whatever is moved from it must not
    // outlive the storage, and a change to its text writes into it.
    static CString borrowing(Header* storage) noexcept { return CString(BorrowTag{}, reinterpret_cast<char*>(storage + 1)); }

private:
    struct BorrowTag {};
    CString(BorrowTag, char* borrowedData) noexcept : m_pchData(borrowedData) {}

    Header* header() const noexcept { return reinterpret_cast<Header*>(m_pchData) - 1; }
    // Storage that is not ours to change in size or to free: the empty text
    // and borrowed storage.
    bool isShared() const noexcept { return m_pchData == _afxPchNil || header()->capacity == BORROWED; }
    void freeStorage() noexcept;
    void assign(const char* bytes, int length);
    void reserveKeep(int capacity);
    void release() noexcept;

    char* m_pchData;  // the only member: points at the characters
};

// Storage for a borrowed text of up to N characters (CString::borrowing),
// for a text that lives no longer than the call it is made for.
template <int N>
class CStringRoom {
public:
    // Writes the header and the terminator of a text of `length` characters
    // (0 to N) and returns where its characters go.
    char* place(int length) noexcept {
        storage_[0].length = length;
        storage_[0].capacity = CString::BORROWED;
        char* characters = reinterpret_cast<char*>(storage_ + 1);
        characters[length] = '\0';
        return characters;
    }
    // The text placed last, borrowing this storage.
    CString borrow() noexcept { return CString::borrowing(storage_); }
    bool holds(const CString& text) const noexcept {
        return text.GetString() == reinterpret_cast<const char*>(storage_ + 1);
    }

private:
    CString::Header storage_[1 + (N + 1 + sizeof(CString::Header) - 1) / sizeof(CString::Header)];
};

inline bool operator==(const CString& a, const char* b) noexcept { return std::strcmp(a.GetString(), b) == 0; }
inline bool operator==(const CString& a, const CString& b) noexcept {
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0;
}
inline bool operator!=(const CString& a, const CString& b) noexcept { return !(a == b); }
