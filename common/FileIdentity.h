// Telling whether two names lead to the same file: by device and inode, else by the cleaned absolute path.
#pragma once

#include <cstddef>
#include <string>

namespace kestrune {

// What a path leads to. Existing files compare by device and inode, so links and other spellings
// meet; a name that does not exist yet compares by its absolute path with "." and ".." resolved.
struct FileIdentity {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::string path;  // the absolute, cleaned path when the file does not exist

    static FileIdentity Of(const std::string& path);
    bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const;
};

// Whether two paths name the same file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace kestrune
