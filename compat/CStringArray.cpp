/*
 * Resizes an array of texts, moving them when the block must grow and freeing it at size zero.
 */
#include "compat/CStringArray.h"

#include <new>
#include <utility>

CStringArray::~CStringArray() { SetSize(0); }

void CStringArray::SetSize(int newSize, int /*growBy*/) {
    if (newSize <= 0) {
        delete[] m_pData;
        m_pData = nullptr;
        m_nSize = 0;
        m_nMaxSize = 0;
        return;
    }
    if (newSize > m_nMaxSize) {
        auto* data = new CString[static_cast<size_t>(newSize)];
        for (int i = 0; i < m_nSize; ++i) data[i] = std::move(m_pData[i]);
        delete[] m_pData;
        m_pData = data;
        m_nMaxSize = newSize;
    } else {
        // Dropped slots are emptied now, since growing back within the block hands them out
        // untouched.
        for (int i = newSize; i < m_nSize; ++i) m_pData[i] = CString();
    }
    m_nSize = newSize;
}
