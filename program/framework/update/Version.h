// Version numbers of the update check: four 16-bit parts in one 64-bit number, the major part in the top bits.
#pragma once

#include <QString>

namespace mendo {

// Parts split at every "," and "."; blanks at the start of a part skipped, empty parts dropped, at
// most four taken. A part that is not a decimal number counts as 0, and only its low 16 bits count.
quint64 StrToVersion(const QString& text);

// The file version of a binary's version record; 0 when the file has none.
quint64 GetExeVersion(const QString& fileName);

// Whether a server's version text may be offered: one to four decimal numbers of at most 65535,
// separated by "." or ",", as StrToVersion reads them without loss.
bool IsOfferableVersion(const QString& text);

// The version text as shown: every "," becomes ".".
QString DisplayVersion(const QString& text);

}  // namespace mendo
