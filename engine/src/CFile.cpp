// POSIX implementation of the engine's file class.
#include "CFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "Utf.h"

namespace kstrn {
namespace {

// One hook for every CFile in the process, stored and loaded atomically so tests can swap it
// between reads.
std::atomic<CFile::ReadFaultHook> g_readFaultHook{nullptr};

// Reads the first unsigned number from a sysfs text file; 0 when the file is missing or holds no
// number, which the caller treats as unknown.
std::uint32_t ReadBlockSize(const std::string& path)
{
    std::ifstream in(path);
    std::uint32_t size = 0;
    if (in >> size)
        return size;
    return 0;
}

}  // namespace

CFile::~CFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CFile::SetReadFaultHook(ReadFaultHook hook)
{
    g_readFaultHook.store(hook);
}

bool CFile::Open(const std::u16string& path, unsigned flags, CFileException* error)
{
    m_strFileName = path;
    m_osPath = ToUtf8(path);
    // Closes any descriptor opened so far, so a failed Open always leaves the object closed, and
    // fills the error record with the OS error.
    auto fail = [&](int osError) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (error)
            error->Set(osError, path);
        return false;
    };

    // Non-blocking open, so that a FIFO named as a source cannot hang the repair.
    const int osFlags = (flags & modeCreateNew) ? O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC : O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    // The mode 0666 matters only with O_CREAT, and the process umask trims it.
    m_fd = ::open(m_osPath.c_str(), osFlags, 0666);
    if (m_fd < 0)
        return fail(errno);

    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return fail(errno);
    if (S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
        return fail(EACCES);  // pipes, sockets and character devices hold no file to repair
    // Once the type checks pass, F_SETFL 0 drops O_NONBLOCK so later reads block normally;
    // O_CLOEXEC is a descriptor flag and survives.
    if (!(flags & modeCreateNew) && ::fcntl(m_fd, F_SETFL, 0) != 0)
        return fail(errno);

    // LOCK_NB makes a conflicting exclusive lock fail at once with EWOULDBLOCK instead of waiting
    // for it.
    if ((flags & shareDenyWrite) && ::flock(m_fd, LOCK_SH | LOCK_NB) != 0)
        return fail(errno);
    // Device and inode are kept so PathStillNamesThisFile can tell later whether the path was
    // replaced or renamed over.
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return true;
}

bool CFile::PathStillNamesThisFile() const
{
    struct stat st {};
    // lstat, not stat: a symlink now standing at the path has its own inode and so does not count
    // as this file.
    return m_inode != 0 && ::lstat(m_osPath.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode;
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // The descriptor is cleared before close so that a throw below still leaves the object closed
    // and the destructor never closes it twice; EINTR is not raised since Linux releases the
    // descriptor anyway.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowLastError(errno);
}

std::uint64_t CFile::GetLength() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        ThrowLastError(errno);
    // A block device reports st_size 0, so its size in bytes comes from BLKGETSIZE64.
    if (S_ISBLK(st.st_mode)) {
        std::uint64_t bytes = 0;
        if (::ioctl(m_fd, BLKGETSIZE64, &bytes) != 0)
            ThrowLastError(errno);
        return bytes;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

bool CFile::SeekOS(std::int64_t offset, int whence)
{
    return ::lseek(m_fd, offset, whence) >= 0;
}

bool CFile::FaultInjected(std::uint64_t offset, std::size_t count) const
{
    const ReadFaultHook hook = g_readFaultHook.load();
    return hook && hook(m_osPath, offset, count);
}

ssize_t CFile::ReadRaw(void* buffer, std::size_t count)
{
    // The position is looked up only while a hook is installed, so a normal read costs one system
    // call.
    if (g_readFaultHook.load()) {
        const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
        if (at >= 0 && FaultInjected(static_cast<std::uint64_t>(at), count)) {
            errno = EIO;
            return -1;
        }
    }
    ssize_t got;
    // Interrupted reads are retried; a short read is returned as it is for the caller to continue.
    do {
        got = ::read(m_fd, buffer, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t CFile::ReadRawAt(int fd, void* buffer, std::size_t count, std::uint64_t offset)
{
    if (FaultInjected(offset, count)) {
        errno = EIO;
        return -1;
    }
    ssize_t got;
    do {
        got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

void CFile::Write(const void* buffer, std::size_t count)
{
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t put = ::write(m_fd, bytes, count);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError(errno);
        }
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
}

void CFile::WriteSkippingZeros(const void* buffer, std::size_t count)
{
    constexpr std::size_t kRun = 65536;
    auto isZeroRun = [](const std::uint8_t* run, std::size_t n) {
        // A run counts only as a whole 64 KiB block; comparing the block with itself shifted one
        // byte checks that every byte equals the first, which is 0.
        return n == kRun && run[0] == 0 && std::memcmp(run, run + 1, n - 1) == 0;
    };
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        std::size_t n = 0;  // the stretch up to the next whole run of zeros goes out in one write
        // Non-zero blocks and any shorter tail gather into n. Example: 200 KiB whose second 64 KiB
        // block is zeros gives a 64 KiB write, a 64 KiB seek, then a 72 KiB write, the 8 KiB tail
        // never skipped.
        while (n < count && !isZeroRun(bytes + n, std::min(count - n, kRun)))
            n += std::min(count - n, kRun);
        Write(bytes, n);
        bytes += n;
        count -= n;
        if (count > 0) {
            // The seek leaves a hole; past the end it does not lengthen the file by itself.
            if (!SeekOS(static_cast<std::int64_t>(kRun), SEEK_CUR))
                ThrowLastError(errno);
            bytes += kRun;
            count -= kRun;
        }
    }
}

std::uint64_t CFile::GetPositionOS() const
{
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        ThrowLastError(errno);
    return static_cast<std::uint64_t>(at);
}

void CFile::SetLength(std::uint64_t length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        ThrowLastError(errno);
}

std::uint32_t CFile::QuerySectorSize() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return 512;
    // A regular file takes the sector size of the device holding it, a block device node that of
    // the device itself.
    const dev_t dev = S_ISBLK(st.st_mode) ? st.st_rdev : st.st_dev;
    const std::string base = "/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    // A partition has no queue of its own; its disk's queue sits one level up.
    std::uint32_t size = ReadBlockSize(base + "/queue/logical_block_size");
    if (size == 0)
        size = ReadBlockSize(base + "/../queue/logical_block_size");
    return size == 0 ? 512 : size;
}

void CFile::ThrowLastError(int osError) const
{
    // Every failure raises a CFileException carrying the OS error and the UTF-16 path this object
    // opened.
    CFileException error;
    error.Set(osError, m_strFileName);
    throw error;
}

}  // namespace kstrn
