/*
 * Manages the storage of the byte array. Only reserve allocates, carrying the kept bytes over;
 * SetSize asks it for the exact size, while growAndSet, reached when SetAtGrow cannot decide
 * inline, doubles. Either may replace the block, so pointers from GetData must be fetched again
 * afterwards.
 */
#include "compat/CByteArray.h"

#include <cstring>
#include <new>

CByteArray::CByteArray(const CByteArray& other) {
    if (other.m_nSize > 0) {
        reserve(other.m_nSize);
        std::memcpy(m_pData, other.m_pData, static_cast<size_t>(other.m_nSize));
        m_nSize = other.m_nSize;
    }
}

CByteArray& CByteArray::operator=(const CByteArray& other) {
    if (this != &other) {
        SetSize(other.m_nSize);
        if (m_nSize > 0) std::memcpy(m_pData, other.m_pData, static_cast<size_t>(m_nSize));
    }
    return *this;
}

CByteArray::~CByteArray() { delete[] m_pData; }

void CByteArray::SetSize(int newSize, int /*growBy*/) {
    if (newSize <= 0) {
        delete[] m_pData;
        m_pData = nullptr;
        m_nSize = 0;
        m_nMaxSize = 0;
        return;
    }
    if (newSize > m_nMaxSize) reserve(newSize);
    // Shrinking keeps the block and its old bytes, so they are cleared when the size comes back
    // up.
    if (newSize > m_nSize) std::memset(m_pData + m_nSize, 0, static_cast<size_t>(newSize - m_nSize));
    m_nSize = newSize;
}

void CByteArray::growAndSet(int index, unsigned char b) {
    if (index < 0) return;
    if (index >= m_nSize) {
        if (index >= m_nMaxSize) {
            // Double the storage (at least 64 bytes) so that a reply of many
            // megabytes appended byte by byte costs linear time.
            long long grown = static_cast<long long>(m_nMaxSize) * 2;
            if (grown < 64) grown = 64;
            if (grown > 0x7FFFFFFFLL) grown = 0x7FFFFFFFLL;
            // The first byte appended gives 64 bytes of storage, the 65th gives 128; index 1000 on
            // 64 bytes outruns doubling and gets 1001.
            reserve(grown > index ? static_cast<int>(grown) : index + 1);
        }
        std::memset(m_pData + m_nSize, 0, static_cast<size_t>(index + 1 - m_nSize));
        m_nSize = index + 1;
    }
    m_pData[index] = b;
}

void CByteArray::InsertAt(int index, unsigned char b, int count) {
    if (count <= 0 || index < 0) return;
    // An index past the end leaves a zero gap: 2 copies at index 6 of 4 bytes give size 8, with
    // bytes 4 and 5 zero.
    if (index >= m_nSize) {
        SetSize(index + count);
    } else {
        const int oldSize = m_nSize;
        SetSize(oldSize + count);
        // Source and destination may overlap: inserting 2 at index 1 of 5 bytes moves 4 bytes from
        // 1 to 3.
        std::memmove(m_pData + index + count, m_pData + index, static_cast<size_t>(oldSize - index));
    }
    std::memset(m_pData + index, b, static_cast<size_t>(count));
}

void CByteArray::reserve(int capacity) {
    if (capacity <= m_nMaxSize) return;
    auto* data = new unsigned char[static_cast<size_t>(capacity)];
    if (m_nSize > 0) std::memcpy(data, m_pData, static_cast<size_t>(m_nSize));
    delete[] m_pData;
    m_pData = data;
    m_nMaxSize = capacity;
}
