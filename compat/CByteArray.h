// Growable array of bytes whose data pointer and size callers use in place.
#pragma once

class CByteArray {
public:
    CByteArray() noexcept = default;
    CByteArray(const CByteArray& other);
    CByteArray& operator=(const CByteArray& other);
    ~CByteArray();

    int GetSize() const noexcept { return m_nSize; }
    unsigned char* GetData() noexcept { return m_pData; }
    const unsigned char* GetData() const noexcept { return m_pData; }
    unsigned char& operator[](int index) noexcept { return m_pData[index]; }
    unsigned char operator[](int index) const noexcept { return m_pData[index]; }

    // Size becomes n; kept bytes stay, added bytes are zero; n <= 0 empties
    // the array and releases its storage. The growth step is ignored.
    void SetSize(int newSize, int growBy = -1);
    // Stores b at index, growing the array to index + 1 bytes when needed.
    // Storage grows geometrically, so appending at the end is linear.
    // Receives append every byte through here, so the two usual cases are
    // decided inline and only growth takes the call.
    void SetAtGrow(int index, unsigned char b) {
        if (index >= 0 && index < m_nSize) {
            m_pData[index] = b;
        } else if (index == m_nSize && index < m_nMaxSize) {
            m_pData[m_nSize++] = b;
        } else {
            growAndSet(index, b);
        }
    }
    // Inserts count copies of b before index (index may equal the size).
    void InsertAt(int index, unsigned char b, int count = 1);

private:
    void reserve(int capacity);
    void growAndSet(int index, unsigned char b);

    unsigned char* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
};
