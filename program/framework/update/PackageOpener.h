// Hands a downloaded package to the desktop's package installer; tests watch instead.
#pragma once

#include <QString>
#include <functional>

namespace mendo {

// Opens the package with the desktop's handler for it (QDesktopServices::openUrl), which asks for
// privileges itself; the program never makes it executable or runs it. True when a handler took it.
bool OpenPackage(const QString& fileName);

// Test hook: packages go to this opener instead of the desktop's; an empty one restores the desktop's.
void SetPackageOpenerForTesting(std::function<bool(const QString&)> opener);

}  // namespace mendo
