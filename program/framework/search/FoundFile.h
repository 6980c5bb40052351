// One file the search found: where it is, its size and its three times, as the results list shows them.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace mendo {

struct TFoundFile {
    QString directory;  // the folder, without a trailing delimiter unless it is "/"
    QString fileName;
    qint64 size = 0;
    bool readOnly = false;  // no write bit in the mode
    QDateTime created;      // birth time where the filesystem records it, else the modification time
    QDateTime lastAccess;
    QDateTime lastModified;
};

using TFoundFiles = QList<TFoundFile>;

}  // namespace mendo
