// Cause codes of file errors, derived from errno, and their English descriptions.
#include "CFileException.h"

#include <array>
#include <cerrno>

namespace kstrn {
namespace {

constexpr std::array<const char16_t*, 15> kCauseTexts = {
    u"No error occurred.",
    u"An unknown error occurred while accessing %1.",
    u"%1 was not found.",
    u"%1 contains an incorrect path.",
    u"Could not open %1 because there are too many open files.",
    u"Access to %1 was denied.",
    u"An incorrect file handle was associated with %1.",
    u"Could not remove %1 because it is the current directory.",
    u"Could not create %1 because the directory is full.",
    u"Seek failed on %1",
    u"Encountered a hardware I/O error while accessing %1.",
    u"Encountered a sharing violation while accessing %1.",
    u"Encountered a locking violation while accessing %1.",
    u"Disk full while accessing %1.",
    u"Attempted to access %1 past its end.",
};

}  // namespace

CFileException::CFileException(int cause, int osError, std::u16string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
{
}

void CFileException::Set(int osError, std::u16string fileName)
{
    m_cause = OsErrorToCause(osError);
    m_lOsError = osError;
    m_strFileName = std::move(fileName);
}

int CFileException::OsErrorToCause(int osError)
{
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case EWOULDBLOCK:
        return sharingViolation;
    case EDEADLK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

bool CFileException::GetErrorMessage(std::u16string& message) const
{
    if (m_cause < 0 || static_cast<std::size_t>(m_cause) >= kCauseTexts.size())
        return false;
    const std::u16string name = m_strFileName.empty() ? u"an unnamed file" : m_strFileName;
    message.clear();
    for (const char16_t* p = kCauseTexts[m_cause]; *p; ++p) {
        if (p[0] == u'%' && p[1] == u'1') {
            message += name;
            ++p;
        } else {
            message.push_back(*p);
        }
    }
    return true;
}

}  // namespace kstrn
