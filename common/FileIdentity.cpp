// File identity by device and inode, or by cleaned path.
#include "FileIdentity.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace kestrune {

FileIdentity FileIdentity::Of(const std::string& path)
{
    FileIdentity id;
    struct stat st {};
    // stat follows symbolic links, so a link and its target meet.
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    std::error_code ignored;
    // Errors are ignored here. weakly_canonical resolves the part of the path that exists and
    // keeps the rest as written.
    id.path = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored).lexically_normal().string();
    return id;
}

std::size_t FileIdentityHash::operator()(const FileIdentity& id) const
{
    if (!id.exists)
        return std::hash<std::string>()(id.path);
    // The device is mixed into the inode, so equal inodes on two devices rarely hash alike.
    return std::hash<unsigned long long>()(id.device * 0x9E3779B97F4A7C15ull ^ id.inode);
}

bool SameFile(const std::string& a, const std::string& b)
{
    return FileIdentity::Of(a) == FileIdentity::Of(b);
}

}  // namespace kestrune
