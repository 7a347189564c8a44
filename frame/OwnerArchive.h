// Byte archive that holds the device's configuration blob. Writing puts a
// 16-bit version marker first; reading skips a marker when it finds one.
#pragma once

#include <cstring>

#include "compat/CByteArray.h"
#include "service/ConfigBlob.h"

class COwnerArchive {
public:
    enum ARCHIVESTATUS : int { ARCHIVE_LOAD = 0, ARCHIVE_STORE = 1 };

    // Marks the counted form of a blob.
    static constexpr unsigned short VERSION_MARKER = CONFIG_VERSION_MARKER;
    // Store mode grows the buffer by at least this many bytes.
    static constexpr int GROW_STEP = 16534;

    explicit COwnerArchive(ARCHIVESTATUS mode) noexcept : m_mode(mode) {}
    virtual ~COwnerArchive() = default;
    COwnerArchive(const COwnerArchive&) = delete;
    COwnerArchive& operator=(const COwnerArchive&) = delete;

    void SvrWrite(const unsigned char* data, int count);
    void SvrRead(unsigned char* data, int count);
    void SvrChangeMode(ARCHIVESTATUS mode);
    bool mfCheckBuffer(int count);

    template <class T>
    void _mfRead(T& value) {
        // A read that finds too few bytes leaves the value as it was.
        T copy = value;
        SvrRead(reinterpret_cast<unsigned char*>(&copy), static_cast<int>(sizeof(T)));
        value = copy;
    }

    CByteArray& buffer() noexcept { return m_buffer; }
    int position() const noexcept { return m_position; }
    void setPosition(int position) noexcept { m_position = position; }
    ARCHIVESTATUS mode() const noexcept { return m_mode; }

private:
    CByteArray m_buffer;
    int m_position = 0;
    ARCHIVESTATUS m_mode;
};
