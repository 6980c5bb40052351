// The first strong letter of a line, skipping what isolates enclose.
#include "controls/LineDirection.h"

#include <algorithm>

namespace mendo {

Qt::LayoutDirection LineDirection(QStringView line, Qt::LayoutDirection fallback)
{
    // Depth of open isolates; a strong letter counts only at depth 0.
    int isolates = 0;
    for (const QChar c : line) {
        switch (c.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            // A closing PDI without an open isolate is ignored. For example, RLI, a Hebrew letter,
            // PDI, then "x" gives LeftToRight.
            isolates = std::max(0, isolates - 1);
            break;
        case QChar::DirL:
            if (isolates == 0)
                return Qt::LeftToRight;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (isolates == 0)
                return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    // Reached when no strong letter stands outside isolates, for instance digits and punctuation
    // alone.
    return fallback;
}

}  // namespace mendo
