// A hidden probe file, created and removed at once.
#include "FolderProbe.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kestrune {

int NewFileErrorIn(const std::string& folder)
{
    std::string probe = (folder.empty() ? std::string(".") : folder) + "/.kestrune-probe-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
}

}  // namespace kestrune
