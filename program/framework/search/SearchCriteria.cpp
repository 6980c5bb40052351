// The tests a found file must pass: the name masks, ignoring case, then size, attributes and times.
#include "search/SearchCriteria.h"

#include <QFile>
#include <fnmatch.h>

namespace mendo {

TNameMatcher::TNameMatcher(const QStringList& masks)
{
    for (const QString& mask : masks)
        if (!mask.trimmed().isEmpty())
            m_masks.push_back(QFile::encodeName(mask.trimmed()).toStdString());
}

bool TNameMatcher::Matches(const char* name) const
{
    // Recorders write ZOOM0001.WAV, people take1.wav: both are WAV files.
    for (const std::string& mask : m_masks)
        if (::fnmatch(mask.c_str(), name, FNM_CASEFOLD) == 0)
            return true;
    return false;
}

bool MeetsCriteria(const TSearchCriteria& criteria, const TFoundFile& file)
{
    if (criteria.minSize > 0 && file.size < criteria.minSize)
        return false;
    if (criteria.maxSize > 0 && file.size > criteria.maxSize)
        return false;
    if ((criteria.attributes & fmReadOnly) && !file.readOnly)
        return false;
    if ((criteria.attributes & fmHidden) && !file.fileName.startsWith('.'))
        return false;
    if (criteria.attributes & fmSystem)
        return false;
    const auto before = [](const QDateTime& time, const QDateTime& limit) { return limit.isValid() && time < limit; };
    return !before(file.created, criteria.createdAfter) && !before(file.lastAccess, criteria.accessedAfter) &&
           !before(file.lastModified, criteria.modifiedAfter);
}

}  // namespace mendo
