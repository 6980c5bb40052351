// Sector-cut, window-buffered reads that step over unreadable sectors.
#include "CFileEx.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kstrn {

// One allocation holds both read windows back to back, kWindowSize bytes each; the windows only
// point into it.
CFileEx::CFileEx() : m_pBuffer(new std::uint8_t[2 * kWindowSize])
{
    m_windowA.pData = m_pBuffer.get();
    m_windowA.nCapacity = kWindowSize;
    m_windowB.pData = m_pBuffer.get() + kWindowSize;
    m_windowB.nCapacity = kWindowSize;
}

CFileEx::~CFileEx()
{
    // Only the direct descriptor is closed here; the base destructor closes the main one.
    CloseDirect();
}

bool CFileEx::Open(const std::u16string& path, unsigned flags, CFileException* error)
{
    // Read state and any direct descriptor of a previous file are reset first, so a reopened
    // object never reads through the old direct descriptor.
    m_bEndReached = false;
    m_qwPosition = 0;
    CloseDirect();
    if (!CFile::Open(path, flags, error))
        return false;
    // The sector size is fixed at open; ReadSectors and ReadPiece cut pieces on its boundaries.
    m_nSectorSize = QuerySectorSize();
    return true;
}

void CFileEx::Close()
{
    m_bEndReached = false;
    CloseDirect();
    CFile::Close();
}

int CFileEx::DirectHandle()
{
    // The direct descriptor is opened lazily, once per opened file, only when a sector piece is
    // first needed; -1 afterwards means buffered reads only.
    if (m_directFd == kDirectNotTried) {
        m_directFd = ::open(OsPath().c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
        // Page-aligned, which satisfies every device's alignment for direct reads.
        const std::size_t alignment = std::max<std::size_t>(m_nSectorSize, 4096);
        if (m_directFd >= 0)
            m_directSector.reset(
                static_cast<std::uint8_t*>(std::aligned_alloc(alignment, (m_nSectorSize + alignment - 1) / alignment * alignment)));
        // Without its buffer the direct descriptor cannot be used, so it is closed and marked as
        // failed.
        if (m_directFd >= 0 && !m_directSector) {
            ::close(m_directFd);
            m_directFd = -1;
        }
    }
    return m_directFd;
}

void CFileEx::CloseDirect()
{
    if (m_directFd >= 0)
        ::close(m_directFd);
    // kDirectNotTried lets the next opened file try its own direct descriptor.
    m_directFd = kDirectNotTried;
}

std::uint64_t CFileEx::Seek(std::int64_t offset, int origin)
{
    std::uint64_t base;
    switch (origin) {
    case begin:
        base = 0;
        break;
    case current:
        base = m_qwPosition;
        break;
    case end:
        base = GetLength();
        break;
    default:
        // An unknown origin leaves the position where it was.
        return m_qwPosition;
    }
    // A negative offset wraps through unsigned arithmetic, so current with -10 moves back by 10.
    const std::uint64_t position = base + static_cast<std::uint64_t>(offset);
    // The end flag is cleared only by an actual move; seeking to the same place keeps it.
    if (position != m_qwPosition)
        m_bEndReached = false;
    m_qwPosition = position;
    return m_qwPosition;
}

std::size_t CFileEx::Read(void* buffer, std::size_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t remaining = count;
    while (remaining > 0) {
        // The current position is served from whichever window holds it; after a refill the loop
        // comes back here to copy from the new window.
        const ReadWindow* window = m_windowA.IsUsable() && m_windowA.Covers(m_qwPosition)   ? &m_windowA
                                   : m_windowB.IsUsable() && m_windowB.Covers(m_qwPosition) ? &m_windowB
                                                                                            : nullptr;
        if (window) {
            const std::size_t skip = static_cast<std::size_t>(m_qwPosition - window->qwOffset);
            const std::size_t n = std::min<std::size_t>(remaining, window->nValid - skip);
            std::memcpy(out, window->pData + skip, n);
            out += n;
            m_qwPosition += n;
            remaining -= n;
        } else if (remaining > m_nWindowSize) {
            const std::size_t want = remaining / m_nWindowSize * m_nWindowSize;
            const std::size_t got = ReadSectors(out, want);
            out += got;
            m_qwPosition += got;
            remaining -= got;
            // A short direct read means the end of the file or a stop, so the loop ends.
            if (got < want)
                break;
        } else {
            ReadWindow& refill = WindowToRefill();
            refill.qwOffset = m_qwPosition;
            refill.nValid = static_cast<std::uint32_t>(ReadSectors(refill.pData, refill.nCapacity));
            // A refill that reads nothing marks the end.
            if (refill.nValid == 0)
                break;
        }
    }
    // m_bEndReached is set whenever fewer bytes than asked came back.
    m_bEndReached = remaining > 0;
    return count - remaining;
}

std::size_t CFileEx::CopyDirect(CFile& output, std::size_t count)
{
    std::size_t moved = 0;
    while (moved < count) {
        auto from = static_cast<off_t>(m_qwPosition);
        // SEEK_DATA finds the next byte holding data, so holes in the source become holes in the
        // output by moving the output's pointer instead of copying zeros.
        off_t data = ::lseek(Handle(), from, SEEK_DATA);
        if (data < 0) {
            if (errno != ENXIO || m_qwPosition >= GetLength())
                break;                               // the end, or a source that cannot tell its holes
            data = static_cast<off_t>(GetLength());  // a hole up to the end
        }
        if (data > from) {
            const std::size_t hole = std::min<std::uint64_t>(count - moved, static_cast<std::uint64_t>(data - from));
            if (!output.SeekOS(static_cast<std::int64_t>(hole), SEEK_CUR))
                break;
            moved += hole;
            m_qwPosition += hole;
            continue;
        }
        const std::size_t want = count - moved;
        // The hook is asked about the whole remaining range, so an injected fault stops the copy
        // and the caller sees fewer bytes moved.
        if (FaultInjected(m_qwPosition, want))
            break;
        // With an offset pointer given, copy_file_range advances from and not the source's file
        // pointer, while it writes at and advances the output's file pointer; m_qwPosition is kept
        // in step here.
        const ssize_t got = ::copy_file_range(Handle(), &from, output.Handle(), nullptr, want, 0);
        if (got <= 0)
            break;
        moved += static_cast<std::size_t>(got);
        m_qwPosition += static_cast<std::uint64_t>(got);
    }
    return moved;
}

ReadWindow& CFileEx::WindowToRefill()
{
    // With both windows holding data, one starting at or after the position is refilled (B when
    // both do); otherwise the one with the lower offset. With an empty window, the empty one is
    // filled.
    if (m_windowA.IsUsable() && m_windowB.IsUsable()) {
        const bool aAhead = m_windowA.qwOffset >= m_qwPosition;
        const bool bAhead = m_windowB.qwOffset >= m_qwPosition;
        if (aAhead || bAhead)
            return bAhead ? m_windowB : m_windowA;
        return m_windowA.qwOffset < m_windowB.qwOffset ? m_windowA : m_windowB;
    }
    return m_windowA.IsUsable() ? m_windowB : m_windowA;
}

std::size_t CFileEx::ReadSectors(std::uint8_t* buffer, std::size_t count)
{
    // Reads go through the OS file pointer, so it is set to the logical position first; a failed
    // seek reads nothing.
    if (count == 0 || !SeekOS(static_cast<std::int64_t>(m_qwPosition), SEEK_SET))
        return 0;
    // Healthy media answer the whole request at once; sector pieces are needed only from a failure on.
    std::size_t delivered = 0;
    while (delivered < count) {
        const ssize_t got = ReadRaw(buffer + delivered, count - delivered);
        if (got == 0)
            return delivered;
        if (got < 0)
            break;
        delivered += static_cast<std::size_t>(got);
    }
    // UINT64_MAX as length lets unreadable pieces always become zeros until a piece reads as the
    // end.
    std::uint64_t length = UINT64_MAX;
    try {
        length = GetLength();
    } catch (const CFileException&) {
        // A file whose length cannot be told is read until a piece reads as its end.
    }
    bool askNow = true;  // a read has just failed
    std::uint64_t sinceQuery = 0;
    while (delivered < count) {
        // The stop query is asked right after each failure and then every kBytesPerStopQuery
        // bytes, so a long unreadable stretch can be abandoned.
        if (askNow || sinceQuery >= kBytesPerStopQuery) {
            if (m_stopQuery && m_stopQuery())
                break;
            askNow = false;
            sinceQuery = 0;
        }
        const std::uint64_t at = m_qwPosition + delivered;
        // Pieces end on sector boundaries: with 512-byte sectors and at 1000, the first piece is
        // 24 bytes, then whole sectors.
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count - delivered, m_nSectorSize - at % m_nSectorSize));
        const ssize_t got = ReadPiece(buffer + delivered, at, piece);
        sinceQuery += piece;
        if (got == 0)
            break;
        if (got > 0) {
            delivered += static_cast<std::size_t>(got);
            continue;
        }
        // An unreadable piece keeps its place in the stream as zeros, but adds nothing past the end.
        if (at >= length)
            break;
        // Zeros are capped at the file's length, so a failing last sector adds only the bytes the
        // file holds.
        const auto zeros = static_cast<std::size_t>(std::min<std::uint64_t>(piece, length - at));
        std::memset(buffer + delivered, 0, zeros);
        // The unreadable range is reported with its offset and the number of zeros put in its
        // place.
        if (m_unreadable)
            m_unreadable(at, zeros);
        delivered += zeros;
        askNow = true;
    }
    return delivered;
}

ssize_t CFileEx::ReadPiece(std::uint8_t* buffer, std::uint64_t offset, std::size_t count)
{
    const int direct = DirectHandle();
    if (direct >= 0) {
        // The whole aligned sector is read into the aligned buffer and only the part asked for is
        // copied out; a sector that ends before skip yields 0, taken by the caller as the end.
        const std::uint64_t sector = offset - offset % m_nSectorSize;
        const ssize_t got = ReadRawAt(direct, m_directSector.get(), m_nSectorSize, sector);
        if (got >= 0) {
            const std::uint64_t skip = offset - sector;
            const auto n =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(got) > skip ? got - skip : 0));
            std::memcpy(buffer, m_directSector.get() + skip, n);
            return static_cast<ssize_t>(n);
        }
        // Any error other than EINVAL counts as an unreadable piece.
        if (errno != EINVAL)
            return -1;
        // The file system takes the open but not the read: it stays with buffered reads.
        ::close(direct);
        m_directFd = -1;
    }
    // Buffered read at the offset, for files without a working direct descriptor.
    return ReadRawAt(Handle(), buffer, count, offset);
}

}  // namespace kstrn
