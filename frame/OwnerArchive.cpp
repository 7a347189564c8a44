/*
 * Reads and writes share one buffer and one position, and each switches the mode first when it is
 * the wrong one. A switch restarts at the front, past the version marker if there is one. A
 * transfer that mfCheckBuffer refuses is dropped whole, and the caller is not told.
 */
#include "frame/OwnerArchive.h"

bool COwnerArchive::mfCheckBuffer(int count) {
    const long long end = static_cast<long long>(m_position) + count;
    if (m_mode == ARCHIVE_LOAD) return count >= 0 && end <= m_buffer.GetSize();
    if (end > 0x7FFFFFFF || count < 0) return false;
    if (m_buffer.GetSize() < end) {
        const long long grown = static_cast<long long>(m_buffer.GetSize()) + GROW_STEP;
        // From an empty buffer, 20 bytes give a size of 16534 and 20000 bytes give 20000.
        const long long size = end > grown ? end : grown;
        m_buffer.SetSize(size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size));
    }
    return true;
}

void COwnerArchive::SvrWrite(const unsigned char* data, int count) {
    if (m_mode == ARCHIVE_LOAD) SvrChangeMode(ARCHIVE_STORE);
    if (count <= 0 || data == nullptr || !mfCheckBuffer(count)) return;
    std::memcpy(m_buffer.GetData() + m_position, data, static_cast<size_t>(count));
    m_position += count;
}

void COwnerArchive::SvrRead(unsigned char* data, int count) {
    if (m_mode == ARCHIVE_STORE) SvrChangeMode(ARCHIVE_LOAD);
    if (count <= 0 || data == nullptr || !mfCheckBuffer(count)) return;
    std::memcpy(data, m_buffer.GetData() + m_position, static_cast<size_t>(count));
    m_position += count;
}

void COwnerArchive::SvrChangeMode(ARCHIVESTATUS mode) {
    if (mode != m_mode) {
        m_mode = mode;
        // Cuts off spare growth beyond the position, so that later loads end there; at position 0
        // the size stays.
        if (m_position != 0) m_buffer.SetSize(m_position);
        m_position = 0;
    } else if (m_position != 0) {
        return;
    }
    if (m_mode == ARCHIVE_STORE) {
        const unsigned short marker = VERSION_MARKER;
        SvrWrite(reinterpret_cast<const unsigned char*>(&marker), static_cast<int>(sizeof marker));
    } else {
        unsigned short marker = 0;
        _mfRead(marker);
        if (marker < VERSION_MARKER) m_position = 0;  // plain data: no marker to skip
    }
}
