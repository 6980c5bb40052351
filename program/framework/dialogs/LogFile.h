// Writes a log as a text file: UTF-8, CR LF after every line, the old file kept whole when writing fails.
#pragma once

#include <QString>
#include <QStringList>

namespace mendo {

// A line that holds line breaks (CR LF, CR or LF) is written as separate lines. The file replaces
// an existing one only once it is completely written; false with the reason when it is not.
bool WriteLogFile(const QString& fileName, const QStringList& lines, QString& reason);

}  // namespace mendo
