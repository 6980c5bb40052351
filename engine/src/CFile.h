// A file of the operating system: open with a mode and an error record, raw reads and writes at the OS file pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "CFileException.h"

namespace kstrn {

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeCreateNew = 0x0001,   // create for writing; fails when the name exists
        shareDenyWrite = 0x0020,  // a shared advisory lock: a holder of an exclusive lock is a sharing violation
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // On failure fills the error record (when given) and returns false.
    virtual bool Open(const std::u16string& path, unsigned flags, CFileException* error);
    // Closes the file; a failure of the system's close raises CFileException.
    virtual void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::u16string& GetFilePath() const { return m_strFileName; }

    // Length from the operating system; raises CFileException on failure.
    std::uint64_t GetLength() const;
    // Moves the OS file pointer; returns false on failure.
    bool SeekOS(std::int64_t offset, int whence);
    // One read at the OS file pointer: bytes read, 0 at the end, -1 on failure (errno set).
    ssize_t ReadRaw(void* buffer, std::size_t count);
    // One read at offset through the given descriptor of this file, the OS file pointer left alone.
    ssize_t ReadRawAt(int fd, void* buffer, std::size_t count, std::uint64_t offset);
    // Writes all bytes at the OS file pointer; raises CFileException on failure.
    void Write(const void* buffer, std::size_t count);

    // Writes all bytes, but leaves whole runs of zeros as holes, as cp does for sparse files;
    // a file that ends in such a run gets its length from SetLength.
    void WriteSkippingZeros(const void* buffer, std::size_t count);
    // The OS file pointer, and the file's length; failures raise CFileException.
    std::uint64_t GetPositionOS() const;
    void SetLength(std::uint64_t length);

    // Volume sector size for the file; 512 when the system cannot tell.
    std::uint32_t QuerySectorSize() const;

    // Lets tests make chosen ranges of a file unreadable: a read of [offset, offset + count)
    // of the file whose path the hook is given fails with EIO when the hook says so.
    using ReadFaultHook = bool (*)(const std::string& path, std::uint64_t offset, std::size_t count);
    static void SetReadFaultHook(ReadFaultHook hook);

    // The OS file descriptor, -1 when closed.
    int Handle() const { return m_fd; }
    // The path as the operating system names it.
    const std::string& OsPath() const { return m_osPath; }
    // Whether the path this object opened still names the file it opened (same device and inode),
    // also after closing; false when nothing was opened.
    bool PathStillNamesThisFile() const;

protected:
    // Whether the test hook makes part of [offset, offset + count) unreadable.
    bool FaultInjected(std::uint64_t offset, std::size_t count) const;

private:
    [[noreturn]] void ThrowLastError(int osError) const;

    int m_fd = -1;
    std::u16string m_strFileName;
    std::string m_osPath;
    dev_t m_device = 0;
    ino_t m_inode = 0;  // 0 until a file was opened
};

}  // namespace kstrn
