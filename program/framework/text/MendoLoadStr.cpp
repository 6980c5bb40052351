// Filling the framework's texts and the skin's dialog texts.
#include "text/MendoLoadStr.h"

#include "text/IniReader.h"

namespace mendo {

void ReadTextEntries(const IniReader& reader, std::span<const TextEntry> entries)
{
    // Each target is overwritten, so a key missing from the file resets its text to English.
    for (const TextEntry& e : entries)
        *e.text = reader.ReadString(QString::fromLatin1(e.section), QString::fromLatin1(e.key), QString::fromUtf8(e.english));
}

void LoadMendoStrings(const IniReader* reader)
{
    if (!reader)
        return;
    ReadTextEntries(*reader, MendoTextEntries());
    // Rebuilt after its three parts have been read.
    SCopyrightNotice = SCopyrightNotice1 + SCopyrightNotice2 + SCopyrightNotice3;
}

void LoadSkinStrings(const IniReader* reader, SkinTexts& inForce, const SkinTexts& defaultResStrings)
{
    if (!reader)
        return;
    const QString section = QStringLiteral("StandardResStrings");
    // Cleared first, then refilled as "key=value" lines; each value comes from the first
    // occurrence of its key.
    inForce.lines.clear();
    for (const QString& key : reader->ReadSection(section))
        inForce.lines << key + '=' + reader->ReadString(section, key, QString());
    if (inForce.lines.isEmpty())
        inForce.lines = defaultResStrings.lines;
}

}  // namespace mendo
