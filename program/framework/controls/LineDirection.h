// The direction a line of text runs in by itself: that of its first letter, as the Unicode bidirectional algorithm
// decides a paragraph's, so an English line in a right-to-left window keeps its order.
#pragma once

#include <QStringView>
#include <Qt>

namespace mendo {

// The direction of the first strong letter outside isolates; `fallback` for a line without letters (a separator, a
// number alone).
Qt::LayoutDirection LineDirection(QStringView line, Qt::LayoutDirection fallback);

}  // namespace mendo
