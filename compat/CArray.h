// Array template of the MFC family for small arrays of numbers. Its growth
// rule is observable through the allocated size, so it follows the family's
// rule exactly rather than growing geometrically.
#pragma once

#include <cstring>
#include <new>

// Owns one heap block of m_nMaxSize elements, the first m_nSize of them in use; copying is deleted
// so that two arrays cannot free the same block. Element access is unchecked, and pointers from
// GetData die when SetSize reallocates or empties the array.
template <class TYPE, class ARG_TYPE>
class CArray {
public:
    CArray() noexcept = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() { delete[] m_pData; }

    int GetSize() const noexcept { return m_nSize; }
    int GetAllocSize() const noexcept { return m_nMaxSize; }
    TYPE* GetData() noexcept { return m_pData; }
    const TYPE* GetData() const noexcept { return m_pData; }
    TYPE& operator[](int index) noexcept { return m_pData[index]; }
    const TYPE& operator[](int index) const noexcept { return m_pData[index]; }
    TYPE GetAt(int index) const noexcept { return m_pData[index]; }
    void SetAt(int index, ARG_TYPE value) noexcept { m_pData[index] = value; }

    // growBy -1 leaves the growth step unchanged.
    void SetSize(int newSize, int growBy = -1) {
        if (growBy >= 0) m_nGrowBy = growBy;
        if (newSize <= 0) {
            delete[] m_pData;
            m_pData = nullptr;
            m_nSize = m_nMaxSize = 0;
        } else if (m_pData == nullptr) {
            m_pData = new TYPE[static_cast<size_t>(newSize)]();
            m_nSize = m_nMaxSize = newSize;
        } else if (newSize <= m_nMaxSize) {
            // Slots past the old size may hold leftovers of an earlier shrink or may never have
            // been initialised, so they are reset before they count as elements.
            for (int i = m_nSize; i < newSize; ++i) m_pData[i] = TYPE();
            m_nSize = newSize;
        } else {
            // With no step set, growth adds an eighth of the size, held between 4 and 1024. A full
            // array of 100 asked for 101 gets step 12 and room for 112; asked for 200, it gets
            // exactly 200.
            int step = m_nGrowBy;
            if (step == 0) {
                step = m_nSize / 8;
                step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
            }
            const long long wanted = static_cast<long long>(m_nMaxSize) + step;
            const int newMax = wanted > newSize ? (wanted > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(wanted)) : newSize;
            // The new block exists before the old one is deleted, so a failed allocation leaves
            // the elements in place.
            TYPE* data = new TYPE[static_cast<size_t>(newMax)];
            for (int i = 0; i < m_nSize; ++i) data[i] = m_pData[i];
            for (int i = m_nSize; i < newSize; ++i) data[i] = TYPE();
            delete[] m_pData;
            m_pData = data;
            m_nSize = newSize;
            m_nMaxSize = newMax;
        }
    }

private:
    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};
