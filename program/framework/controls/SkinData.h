// A window's skin holder (its style sheet, the skins it may switch between) and the skin's dialog texts.
#pragma once

#include <QString>
#include <QStringList>

namespace mendo {

// The texts of the skin's own dialogs (message box captions and buttons), as NAME=value lines.
class SkinTexts {
public:
    QStringList lines;

    // The value of NAME, or fallback when the list has no such line.
    QString Value(const QString& name, const QString& fallback = {}) const;
};

// The English dialog texts built into the program.
SkinTexts DefaultResStrings();

// What a window's skin is made of; a window copies the skin of the window that opens it.
struct SkinData {
    QString storedSkin;    // the style sheet in force; empty when none
    QStringList skinList;  // style sheets the window can switch between
    int skinIndex = -1;
    const SkinTexts* resourceTexts = nullptr;  // not owned
};

}  // namespace mendo
