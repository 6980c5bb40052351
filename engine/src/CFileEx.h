// Reading file class for damaged media: sector-cut reads, unreadable pieces as zeros, two 64 KiB read windows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "CFile.h"

namespace kstrn {

struct ReadWindow {
    std::uint8_t* pData = nullptr;
    std::uint32_t nCapacity = 0;
    std::uint64_t qwOffset = 0;  // file offset of the first byte held
    std::uint32_t nValid = 0;    // bytes held; 0 = empty

    bool IsUsable() const { return pData != nullptr && nCapacity != 0 && nValid != 0; }
    bool Covers(std::uint64_t position) const { return position >= qwOffset && position - qwOffset < nValid; }
};

class CFileEx : public CFile {
public:
    static constexpr std::uint32_t kWindowSize = 65536;

    // Sector reads after a failure ask this at least once per so many bytes attempted.
    static constexpr std::uint64_t kBytesPerStopQuery = 65536;

    CFileEx();
    ~CFileEx() override;

    bool Open(const std::u16string& path, unsigned flags, CFileException* error) override;
    void Close() override;

    // Asked between sector reads after a failure (after every failed sector, and at least once per
    // 64 KiB attempted): a dying disk may take a second per read, and a stop must not wait for them
    // all. When it says stop, the read ends there, as at the end of the file.
    void SetStopQuery(std::function<bool()> stopQuery) { m_stopQuery = std::move(stopQuery); }

    // Told of every piece that could not be read and is delivered as zeros: its offset and length.
    void SetUnreadableObserver(std::function<void(std::uint64_t, std::uint64_t)> observer) { m_unreadable = std::move(observer); }

    // Delivers up to count bytes from the logical position and advances it; fewer means the end was met.
    std::size_t Read(void* buffer, std::size_t count);
    enum SeekOrigin { begin = 0, current = 1, end = 2 };
    std::uint64_t Seek(std::int64_t offset, int origin);
    std::uint64_t GetPosition() const { return m_qwPosition; }

    // Moves up to count bytes from the logical position to the output's OS position inside the kernel,
    // keeping holes of the source as holes, and advances the position. Stops early at the end of the
    // file and at anything it cannot do (an unreadable spot, a device, a failed write); the caller then
    // carries on with Read, which steps over unreadable sectors and surfaces write failures.
    std::size_t CopyDirect(CFile& output, std::size_t count);
    bool IsEndReached() const { return m_bEndReached; }

    std::uint32_t GetSectorSize() const { return m_nSectorSize; }
    const ReadWindow& GetWindowA() const { return m_windowA; }
    const ReadWindow& GetWindowB() const { return m_windowB; }

private:
    // Reads count bytes at the logical position; around an unreadable spot it reads sector by sector
    // (a head up to the next sector boundary, whole sectors, a tail) and unreadable pieces become zeros.
    std::size_t ReadSectors(std::uint8_t* buffer, std::size_t count);
    // One piece within one sector, at offset: bytes read, 0 at the end, -1 when it cannot be read.
    // The kernel fails a buffered read for its whole page, so the piece is read around the page cache
    // (O_DIRECT, one aligned sector) where the file system allows it, else buffered.
    ssize_t ReadPiece(std::uint8_t* buffer, std::uint64_t offset, std::size_t count);
    // The descriptor that reads around the page cache; -1 where the file system refuses it.
    int DirectHandle();
    void CloseDirect();
    ReadWindow& WindowToRefill();

    bool m_bEndReached = false;
    std::unique_ptr<std::uint8_t[]> m_pBuffer;
    std::uint32_t m_nWindowSize = kWindowSize;
    ReadWindow m_windowA;
    ReadWindow m_windowB;
    std::uint64_t m_qwPosition = 0;
    std::uint32_t m_nSectorSize = 512;
    std::function<bool()> m_stopQuery;
    std::function<void(std::uint64_t, std::uint64_t)> m_unreadable;
    int m_directFd = kDirectNotTried;
    std::unique_ptr<std::uint8_t, decltype(&std::free)> m_directSector{nullptr, &std::free};  // aligned, one sector

    static constexpr int kDirectNotTried = -2;
};

}  // namespace kstrn
