// Skin dialog texts and their built-in English list.
#include "controls/SkinData.h"

namespace mendo {

QString SkinTexts::Value(const QString& name, const QString& fallback) const
{
    // The '=' in the prefix keeps a name from matching a longer name that starts with it. The
    // first matching line wins, and an empty value comes back empty rather than as the fallback.
    const QString prefix = name + '=';
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return fallback;
}

SkinTexts DefaultResStrings()
{
    SkinTexts texts;
// Each SKIN_TEXT entry of the included list adds one NAME=english line, in the list's order.
#define SKIN_TEXT(name, english) texts.lines << QStringLiteral(#name "=") + QString::fromUtf8(english);
#include "text/SkinTextList.h"
#undef SKIN_TEXT
    return texts;
}

}  // namespace mendo
