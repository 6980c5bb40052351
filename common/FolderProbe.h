// What a folder can take: whether a new file can be made in it, found out by making one (permission
// bits do not tell root, an immutable folder or a read-only mount), and the space left on its disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

// 0 when a file could be created (and was removed again), else the system's error number.
int NewFileErrorIn(const std::string& folder);

// The bytes an unprivileged user may still write on the folder's filesystem; none when the folder cannot be asked.
std::optional<std::uint64_t> AvailableBytesIn(const std::string& folder);

}  // namespace kestrune
