// Reading file class for damaged media: sector-cut reads, unreadable pieces as zeros, two 64 KiB read windows.
#pragma once

#include <cstdint>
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

    CFileEx();

    bool Open(const std::u16string& path, unsigned flags, CFileException* error) override;
    void Close() override;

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
    ReadWindow& WindowToRefill();

    bool m_bEndReached = false;
    std::unique_ptr<std::uint8_t[]> m_pBuffer;
    std::uint32_t m_nWindowSize = kWindowSize;
    ReadWindow m_windowA;
    ReadWindow m_windowB;
    std::uint64_t m_qwPosition = 0;
    std::uint32_t m_nSectorSize = 512;
};

}  // namespace kstrn
