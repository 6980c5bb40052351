// Naming and creating the engine's temporary output.
#include "TempOutput.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "CFile.h"
#include "Utf.h"

namespace kstrn {

namespace {

std::u16string WithoutTrailingSlash(std::u16string folder)
{
    // Only one slash goes: "a//" becomes "a/", and "/" becomes empty, which gives names like
    // "/KSTRN0.WAV".
    if (!folder.empty() && folder.back() == u'/')
        folder.pop_back();
    return folder;
}

}  // namespace

std::u16string SystemTempFolder()
{
    const char* env = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return WithoutTrailingSlash(FromUtf8(env && *env ? env : "/tmp"));
}

std::u16string TempFolder(const std::u16string& callerFolder)
{
    return callerFolder.empty() ? SystemTempFolder() : WithoutTrailingSlash(callerFolder);
}

bool CreateTempOutput(const std::u16string& folder, CFile& output, std::u16string& path)
{
    for (unsigned counter = 0;; ++counter) {
        const std::string digits = std::to_string(counter);
        path = folder + u"/KSTRN" + std::u16string(digits.begin(), digits.end()) + u".WAV";
        struct stat st {};
        // lstat does not follow links, so a folder, a file or a dangling link at the name counts
        // as taken.
        if (::lstat(ToUtf8(path).c_str(), &st) == 0)
            continue;
        CFileException error;
        // Creating exclusively keeps two repairs running at once from sharing one name.
        if (output.Open(path, CFile::modeCreateNew | CFile::shareDenyWrite, &error))
            return true;
        // EEXIST means another creator took the name after the lstat, so the next number is tried;
        // any other error ends with false and path naming the failed attempt.
        if (error.m_lOsError != EEXIST)
            return false;
    }
}

void RemoveUnhandedOutput(CFile& output)
{
    if (output.PathStillNamesThisFile())
        ::unlink(ToUtf8(output.GetFilePath()).c_str());
}

}  // namespace kstrn
