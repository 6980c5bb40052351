// The log file written through QSaveFile: a temporary file beside the target, renamed over it at the end.
#include "dialogs/LogFile.h"

#include <QRegularExpression>
#include <QSaveFile>

#include "ReplacingFile.h"

namespace mendo {

bool WriteLogFile(const QString& fileName, const QStringList& lines, QString& reason)
{
    QSaveFile file(fileName);
    if (!OpenToReplace(file)) {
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
