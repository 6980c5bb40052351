// What a found file must be: its name against the masks, its size, its attributes and its times.
#pragma once

#include <QStringList>
#include <limits>
#include <string>
#include <vector>

#include "search/FoundFile.h"

namespace mendo {

// The attributes a user can ask for, with their meaning on Linux: read-only is a mode without any
// write bit (not what access() says, which is always yes for root), hidden a name that starts with
// ".", archive every regular file, system never.
enum TFileAttribute : unsigned { fmReadOnly = 1, fmHidden = 2, fmSystem = 4, fmArchive = 8 };

struct TSearchCriteria {
    QStringList fileMasks;  // "*" any run of characters, "?" one; matched ignoring case
    QStringList dirs;       // the folders to search
    bool recurseSubDirs = true;
    qint64 minSize = 0;       // bytes; 0: no limit
    qint64 maxSize = 0;       // bytes; 0: no limit
    unsigned attributes = 0;  // every attribute given must hold; none: any file
    // The earliest each of the file's times may be, in milliseconds since the epoch.
    static constexpr qint64 kNoLimit = std::numeric_limits<qint64>::min();
    qint64 createdAfter = kNoLimit;
    qint64 accessedAfter = kNoLimit;
    qint64 modifiedAfter = kNoLimit;
};

// The masks in the file system's encoding, ready for matching raw names from the directory.
class TNameMatcher {
public:
    explicit TNameMatcher(const QStringList& masks);
    // A name as the directory holds it.
    bool Matches(const char* name) const;

private:
    std::vector<std::string> m_masks;
    // Masks that are "*" and an ASCII ending without wildcards ("*.wav"): compared directly, the usual case.
    std::vector<std::string> m_endings;
};

// Whether a file whose name already matched meets the criteria on size, attributes and times.
bool MeetsCriteria(const TSearchCriteria& criteria, const TFoundFile& file);

}  // namespace mendo
