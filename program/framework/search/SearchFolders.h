// The folders a search text names: several separated by ";", or one folder whose own name holds a ";".
#pragma once

#include <QStringList>

namespace mendo {

// A text that is an existing folder as a whole is that one folder; any other text is split at ";",
// each part trimmed of blanks, empty parts dropped. The folders come back cleaned and absolute, each
// once, in the order given.
QStringList SplitSearchFolders(const QString& text);

}  // namespace mendo
