// Splits the search-in text into folders.
#include "search/SearchFolders.h"

#include <QDir>
#include <QFileInfo>

namespace mendo {

QStringList SplitSearchFolders(const QString& text)
{
    const auto clean = [](const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); };
    // Tried first, so an existing folder "/data;old" is returned whole rather than split.
    if (!text.isEmpty() && QFileInfo(text).isDir())
        return {clean(text)};
    QStringList folders;
    for (const QString& part : text.split(';')) {
        const QString trimmed = part.trimmed();
        // Relative parts resolve against the current folder; duplicates compare after cleaning, so
        // "/a/" and "/a" count once.
        if (!trimmed.isEmpty() && !folders.contains(clean(trimmed)))
            folders << clean(trimmed);
    }
    return folders;
}

}  // namespace mendo
