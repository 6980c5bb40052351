// The engine's output file: the first free KSTRN<n>.WAV in the system's temporary folder.
#pragma once

#include <string>

namespace kstrn {

class CFile;

// $TMPDIR when set and not empty, else /tmp; one trailing slash removed.
std::u16string SystemTempFolder();

// The caller's folder with one trailing slash removed; the system's when the caller names none.
std::u16string TempFolder(const std::u16string& callerFolder);

// Creates the first free KSTRN<n>.WAV in folder; path receives the name tried last, also on failure.
bool CreateTempOutput(const std::u16string& folder, CFile& output, std::u16string& path);

// Removes the output a failed repair created before handing it over, so that retries do not fill the
// folder; a name that another file has taken since (or that was never created) is left alone.
void RemoveUnhandedOutput(CFile& output);

}  // namespace kstrn
