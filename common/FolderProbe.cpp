// A hidden probe file, created and removed at once.
#include "FolderProbe.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kestrune {

int NewFileErrorIn(const std::string& folder)
{
    // mkostemp replaces the six X's with a unique name. An empty folder means the current one.
    std::string probe = (folder.empty() ? std::string(".") : folder) + "/.kestrune-probe-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.c_str());
    // The probe is already removed before success is reported.
    return 0;
}

std::optional<std::uint64_t> AvailableBytesIn(const std::string& folder)
{
    struct statvfs fs {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &fs) != 0)
        return std::nullopt;
    // The result is the blocks free to unprivileged users times the fragment size.
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace kestrune
