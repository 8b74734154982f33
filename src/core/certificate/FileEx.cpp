/*
 * Places an optional callback between the caller and CFile. Written data is cut into pieces,
 * transformed into m_work and then stored; read data arrives in m_work and is transformed into the
 * caller's memory. Both directions share m_work, so one object must not serve two calls at once.
 */
#include "core/certificate/FileEx.h"

#include <algorithm>
#include <cerrno>

namespace stovix {

// At least 2, so that a piece holds at least one byte and the loop in Write advances. The 16 extra
// bytes leave room for a block of padding.
CFileEx::CFileEx(std::size_t bufferSize) : m_bufferSize(std::max<std::size_t>(bufferSize, 2)), m_work(m_bufferSize + 16)
{
}

void CFileEx::SetWriteCallback(FileWriteCallback callback, void* context)
{
    m_writeCallback = callback;
    m_writeContext = context;
}

void CFileEx::SetReadCallback(FileReadCallback callback, void* context)
{
    m_readCallback = callback;
    m_readContext = context;
}

bool CFileEx::Write(const void* data, std::size_t length)
{
    if (m_writeCallback == nullptr)
        return CFile::Write(data, length);
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::size_t pieceLimit = m_bufferSize - 1;
    while (length > 0) {
        const std::size_t piece = std::min(length, pieceLimit);
        const int produced = m_writeCallback(p, piece, m_work.data(), m_writeContext);
        // A count beyond m_work would make the write below read past its end.
        if (produced < 0 || static_cast<std::size_t>(produced) > m_work.size()) {
            Fail(EIO);
            return false;
        }
        if (!CFile::Write(m_work.data(), static_cast<std::size_t>(produced)))
            return false;
        p += piece;
        length -= piece;
    }
    return true;
}

std::ptrdiff_t CFileEx::Read(void* destination, std::size_t length)
{
    if (m_readCallback == nullptr)
        return CFile::Read(destination, length);
    // At most one unit is read per call, so fewer bytes than asked for may come back. The callback
    // treats what arrived as a complete unit, so a `length` below the written unit size would
    // split it.
    const std::ptrdiff_t raw = CFile::Read(m_work.data(), std::min(length, m_bufferSize));
    if (raw <= 0)
        return raw;
    return m_readCallback(m_work.data(), static_cast<std::size_t>(raw), static_cast<std::uint8_t*>(destination),
                          m_readContext);
}

}  // namespace stovix
