// Parsing of language files.
#include "text/IniReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace mendo {
namespace {

QString DecodeText(const QByteArray& bytes)
{
    // Only the UTF-16 LE mark is recognised, and its two bytes are dropped before decoding.
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // A UTF-8 byte-order mark survives decoding as U+FEFF and is removed here.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString UnquotedValue(QString value)
{
    value = value.trimmed();
    // Strips one matching pair: `"a b"` becomes `a b`, while `"a'` keeps both marks.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(IniReader::kMaxValueLength);
}

}  // namespace

IniReader::IniReader(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        Parse(DecodeText(file.readAll()));
}

void IniReader::Parse(const QString& text)
{
    // Stays null until the first valid header, so keys above any header are ignored.
    Section* current = nullptr;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            // A header without ']' leaves the previous section current; a repeated header reopens
            // the same section.
            if (close > 0)
                current = &m_sections[line.mid(1, close - 1).trimmed().toLower()];
            continue;
        }
        const int equals = line.indexOf('=');
        // Lines without '=' or starting with '=' are skipped.
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString lower = key.toLower();
        if (current->byKey.contains(lower))
            continue;
        // The index is taken before the push, so it equals the new entry's position.
        current->byKey.insert(lower, current->entries.size());
        current->entries.push_back({key, UnquotedValue(line.mid(equals + 1))});
    }
}

QString IniReader::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return defaultValue;
    const auto k = s->byKey.constFind(key.toLower());
    return k == s->byKey.constEnd() ? defaultValue : s->entries[*k].value;
}

QStringList IniReader::ReadSection(const QString& section) const
{
    QStringList keys;
    const auto s = m_sections.constFind(section.toLower());
    if (s != m_sections.constEnd())
        for (const Entry& e : s->entries)
            keys << e.key;
    return keys;
}

}  // namespace mendo
