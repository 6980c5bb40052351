// The tests a found file must pass: the name masks, ignoring case, then size, attributes and times.
#include "search/SearchCriteria.h"

#include <QFile>
#include <QRegularExpression>
#include <cstring>
#include <fnmatch.h>
#include <strings.h>

namespace mendo {

TNameMatcher::TNameMatcher(const QStringList& masks)
{
    for (const QString& mask : masks) {
        const QString trimmed = mask.trimmed();
        const QString ending = trimmed.mid(1);
        // The fast path takes a mask that is "*" and a non-empty ending with no brackets, "*",
        // "?", backslash or non-ASCII character: "*.wav" gives ".wav", while "*.w?v" and a bare
        // "*" go to fnmatch.
        if (trimmed.startsWith('*') && !ending.isEmpty() &&
            !ending.contains(QRegularExpression(QStringLiteral("[][*?\\\\]|[^\\x01-\\x7f]"))))
            m_endings.push_back(ending.toLatin1().toStdString());
        else if (!trimmed.isEmpty())
            m_masks.push_back(QFile::encodeName(trimmed).toStdString());
    }
}

bool TNameMatcher::Matches(const char* name) const
{
    // Recorders write ZOOM0001.WAV, people take1.wav: both are WAV files.
    const size_t length = std::strlen(name);
    for (const std::string& ending : m_endings)
        if (length >= ending.size() && ::strcasecmp(name + length - ending.size(), ending.c_str()) == 0)
            return true;
    for (const std::string& mask : m_masks)
        if (::fnmatch(mask.c_str(), name, FNM_CASEFOLD) == 0)
            return true;
    return false;
}

bool MeetsCriteria(const TSearchCriteria& criteria, const TFoundFile& file)
{
    // A limit of 0 means none; with 1024 and 2048, a 1500-byte file passes.
    if (criteria.minSize > 0 && file.size < criteria.minSize)
        return false;
    if (criteria.maxSize > 0 && file.size > criteria.maxSize)
        return false;
    if ((criteria.attributes & fmReadOnly) && !file.readOnly)
        return false;
    if ((criteria.attributes & fmHidden) && !file.fileName.startsWith('.'))
        return false;
    // Asking for the system attribute rejects every file; archive needs no test, as only regular
    // files get here.
    if (criteria.attributes & fmSystem)
        return false;
    // kNoLimit, the smallest qint64, lets any time pass.
    return file.created >= criteria.createdAfter && file.lastAccess >= criteria.accessedAfter &&
           file.lastModified >= criteria.modifiedAfter;
}

}  // namespace mendo
