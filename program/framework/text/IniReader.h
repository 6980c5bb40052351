// Reader of the language files: INI text read by the rules of Windows profile files.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace mendo {

// A file that begins with the UTF-16 LE byte-order mark is UTF-16, anything else UTF-8. Section and
// key names compare without regard to case; the first occurrence of a key counts. Blanks around a
// value go, then one matching pair of surrounding double or single quotes, and a value is cut to
// 2047 characters. A key present with an empty value reads as the empty text, not the default.
// Lines starting with ';' are comments. A missing or unreadable file reads as empty.
class IniReader {
public:
    explicit IniReader(const QString& fileName);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The key names of a section, in file order; empty when there is no such section.
    QStringList ReadSection(const QString& section) const;

    static constexpr int kMaxValueLength = 2047;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QVector<Entry> entries;
        QHash<QString, int> byKey;  // lower-case key -> first entry
    };
    void Parse(const QString& text);

    QHash<QString, Section> m_sections;  // by lower-case section name
};

}  // namespace mendo
