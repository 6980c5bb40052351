// Writing a file that takes its target's place only once it is whole (QSaveFile).
#pragma once

#include <QSaveFile>

namespace mendo {

// Unbuffered: every write reaches the disk and reports its failure. Buffered, Qt 6.4 commits the file even
// when writing out the buffer at the end fails (a full disk), and the old file would be replaced by a short one.
inline bool OpenToReplace(QSaveFile& file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// Writes all of the bytes; a short write is retried, so a failing disk answers with its error.
inline bool WriteAll(QSaveFile& file, const QByteArray& bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace mendo
