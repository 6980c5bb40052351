// One file the search found: where it is, its size and its three times, as the results list shows them.
#pragma once

#include <QList>
#include <QString>

namespace mendo {

struct TFoundFile {
    QString directory;  // the folder, without a trailing delimiter unless it is "/"
    QString fileName;
    qint64 size = 0;
    bool readOnly = false;  // no write bit in the mode
    // Times in milliseconds since the epoch: turned into the local time only for showing them.
    qint64 created = 0;  // birth time where the filesystem records it, else the modification time
    qint64 lastAccess = 0;
    qint64 lastModified = 0;
};

using TFoundFiles = QList<TFoundFile>;

}  // namespace mendo
