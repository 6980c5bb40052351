// Output naming and placement.
#include "OutputFiles.h"

#include "OutputName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestrune::cli {
namespace {

std::string Failure(const std::string& output, int error)
{
    if (error == EEXIST)
        return output + " exists (use --overwrite to replace it)";
    return "cannot write " + output + ": " + std::strerror(error);
}

// rename that, without overwrite, refuses an existing target instead of replacing it.
int RenameInto(const std::string& from, const std::string& to, bool overwrite)
{
    if (overwrite)
        return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // Filesystems without RENAME_NOREPLACE: a hard link fails on an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

// Copies all of `from` into the open descriptor `to`.
int CopyInto(const std::string& from, int to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    int error = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                error = errno;
                break;
            }
            done += put;
        }
        if (error)
            break;
    }
    ::close(in);
    return error;
}

}  // namespace

std::string OutputPathFor(const std::string& source, const std::string& output, const std::string& outputDir)
{
    if (!output.empty())
        return output;
    const std::string name = DefaultOutputPath(source);
    if (outputDir.empty())
        return name;
    return (std::filesystem::path(outputDir) / std::filesystem::path(name).filename()).string();
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ignored;
    return std::filesystem::weakly_canonical(a, ignored) == std::filesystem::weakly_canonical(b, ignored);
}

std::optional<std::string> PlaceOutput(const std::string& temporary, const std::string& output, bool overwrite)
{
    const int renamed = RenameInto(temporary, output, overwrite);
    if (renamed == 0)
        return std::nullopt;
    if (renamed != EXDEV)
        return Failure(output, renamed);

    std::string staging =
        (std::filesystem::path(output).parent_path() / ("." + std::filesystem::path(output).filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(staging.data());
    if (fd < 0)
        return Failure(output, errno);
    int error = CopyInto(temporary, fd);
    // mkstemp makes the file private; give it the engine output's permissions, which follow the umask.
    struct stat st {};
    if (!error && (::stat(temporary.c_str(), &st) != 0 || ::fchmod(fd, st.st_mode & 0777) != 0))
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error)
        error = RenameInto(staging, output, overwrite);
    if (error) {
        ::unlink(staging.c_str());
        return Failure(output, error);
    }
    ::unlink(temporary.c_str());
    return std::nullopt;
}

}  // namespace kestrune::cli
