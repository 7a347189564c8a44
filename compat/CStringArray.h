// Growable array of CString, reached through its data pointer.
#pragma once

#include "compat/CString.h"

class CStringArray {
public:
    CStringArray() noexcept = default;
    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;
    ~CStringArray();

    int GetSize() const noexcept { return m_nSize; }
    CString* GetData() noexcept { return m_pData; }
    const CString* GetData() const noexcept { return m_pData; }

    // New elements are empty texts; removed ones are destroyed.
    void SetSize(int newSize, int growBy = -1);

private:
    CString* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
};
