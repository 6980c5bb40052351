// Staging beside the output, then one rename into place.
#include "PlaceOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileIdentity.h"

namespace kestrune {
namespace {

PlaceFailure CannotWrite(int error)
{
    return {PlaceFailure::Kind::CannotWrite, std::strerror(error)};
}

// A hidden name beside the output that nothing else uses: ".take1_fixed.wav.3f2a9c1d".
std::string StagingName(const std::string& output, std::mt19937& random)
{
    const std::filesystem::path path(output);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    return (path.parent_path() / ("." + path.filename().string() + suffix)).string();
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
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP)
        return errno;
    // Neither (FAT): the best left is to look first.
    if (::access(to.c_str(), F_OK) == 0)
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int WriteAll(int to, const char* bytes, std::size_t count, off_t at)
{
    while (count > 0) {
        const ssize_t put = ::pwrite(to, bytes, count, at);
        if (put < 0)
            return errno;
        bytes += put;
        count -= static_cast<std::size_t>(put);
        at += put;
    }
    return 0;
}

// Copies the data regions of `in` into `out` and sets its length, so holes stay holes.
int CopyKeepingHoles(int in, int out)
{
    struct stat st {};
    if (::fstat(in, &st) != 0)
        return errno;
    const off_t length = st.st_size;
    std::vector<char> buffer(1 << 20);
    for (off_t at = 0; at < length;) {
        off_t dataStart = ::lseek(in, at, SEEK_DATA);
        if (dataStart < 0 && errno == ENXIO)
            break;  // only a hole is left
        if (dataStart < 0)
            dataStart = at;  // no hole support: all of it is data
        off_t dataEnd = ::lseek(in, dataStart, SEEK_HOLE);
        if (dataEnd < 0)
            dataEnd = length;
        for (at = dataStart; at < dataEnd;) {
            const ssize_t got = ::pread(in, buffer.data(), std::min<off_t>(buffer.size(), dataEnd - at), at);
            if (got < 0)
                return errno;
            if (got == 0)
                return EIO;  // the file shrank under us
            if (const int error = WriteAll(out, buffer.data(), static_cast<std::size_t>(got), at))
                return error;
            at += got;
        }
    }
    return ::ftruncate(out, length) == 0 ? 0 : errno;
}

// Creates `staging` as a copy of `temporary` with its permissions.
int CopyToStaging(const std::string& temporary, const std::string& staging)
{
    const int in = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    int error = ::fstat(in, &st) == 0 ? 0 : errno;
    const int out = error ? -1 : ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (!error && out < 0)
        error = errno;
    if (!error)
        error = CopyKeepingHoles(in, out);
    if (out >= 0 && ::close(out) != 0 && !error)
        error = errno;
    ::close(in);
    if (error && out >= 0)
        ::unlink(staging.c_str());
    return error;
}

// A second name for the temporary file beside the output: a hard link where the filesystem
// allows it, at no cost, else a copy. Returns the staging name, or the error.
int Stage(const std::string& temporary, const std::string& output, std::string& staging)
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        staging = StagingName(output, random);
        int error = ::link(temporary.c_str(), staging.c_str()) == 0 ? 0 : errno;
        if (error == EXDEV || error == EPERM || error == ENOTSUP || error == EMLINK)
            error = CopyToStaging(temporary, staging);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

}  // namespace

std::optional<PlaceFailure> PlaceOutput(const PlaceRequest& request)
{
    if (SameFile(request.source, request.output))
        return PlaceFailure{PlaceFailure::Kind::OutputIsSource, "it is the source file"};
    if (!request.overwrite && ::access(request.output.c_str(), F_OK) == 0)
        return PlaceFailure{PlaceFailure::Kind::OutputExists, std::strerror(EEXIST)};

    std::string staging;
    if (const int error = Stage(request.temporary, request.output, staging))
        return CannotWrite(error);
    if (const int error = RenameInto(staging, request.output, request.overwrite)) {
        ::unlink(staging.c_str());
        if (error == EEXIST)
            return PlaceFailure{PlaceFailure::Kind::OutputExists, std::strerror(EEXIST)};
        return CannotWrite(error);
    }
    // The temporary name is still this repair's own file: the engine never gives out a name in use.
    if (!request.keepTemporary)
        ::unlink(request.temporary.c_str());
    return std::nullopt;
}

}  // namespace kestrune
