// The log file written through QSaveFile: a temporary file beside the target, renamed over it at the end.
#include "dialogs/LogFile.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace mendo {
namespace {

// Writes all of the bytes; a short write is retried, so a failing disk answers with its error.
bool WriteAll(QSaveFile& file, const QByteArray& bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

bool WriteLogFile(const QString& fileName, const QStringList& lines, QString& reason)
{
    QSaveFile file(fileName);
    // Unbuffered: every write reaches the disk and reports its failure. Buffered, Qt 6.4 commits the
    // file even when writing out the buffer at the end fails, and the old file would be lost.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : lines) {
        if (!WriteAll(file, (line.split(lineBreak).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8())) {
            reason = file.errorString();
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

}  // namespace mendo
