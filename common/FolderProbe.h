// Whether a new file can be made in a folder, found out by making one: permission bits do not tell
// root, an immutable folder or a read-only mount.
#pragma once

#include <string>

namespace kestrune {

// 0 when a file could be created (and was removed again), else the system's error number.
int NewFileErrorIn(const std::string& folder);

}  // namespace kestrune
