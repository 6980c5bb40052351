// Reading and writing the registry file.
#include "settings/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "ReplacingFile.h"

namespace mendo {
namespace {

const QString kHive = QStringLiteral("HKEY_CURRENT_USER\\");
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

// A quoted string at the start of text, with \\ and \" escapes; its length in `used`.
std::optional<QString> ParseQuoted(const QString& text, int& used)
{
    // Returns nullopt when there is no opening quote or no closing quote; `used` is set only on
    // success. A backslash takes the next character literally, so `"a\"b"=` yields a"b with used =
    // 6, pointing at the '='.
    if (!text.startsWith('"'))
        return std::nullopt;
    QString out;
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (c == '"') {
            used = i + 1;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

QString Quote(const QString& text)
{
    QString escaped = text;
    escaped.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
    return '"' + escaped + '"';
}

std::optional<QByteArray> ParseHexBytes(const QString& text)
{
    QByteArray bytes;
    // Empty parts are skipped, so a trailing comma or a bare "hex:" gives fewer or no bytes
    // instead of a failure; a part above 0xFF, such as "100", rejects the whole value.
    const QStringList parts = text.split(',', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (!ok || byte > 0xFF)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

QString HexBytes(const QByteArray& bytes)
{
    QStringList parts;
    // Each byte becomes two lowercase, zero-padded hex digits, so the bytes 0x2F and 0x00 give
    // "2f,00".
    for (char b : bytes)
        parts << QStringLiteral("%1").arg(static_cast<uchar>(b), 2, 16, QChar('0'));
    return parts.join(',');
}

// The value after "=": "text", dword:hhhhhhhh, hex:bytes or hex(N):bytes.
std::optional<RegValue> ParseValue(const QString& text)
{
    int used = 0;
    if (const auto s = ParseQuoted(text, used))
        return used == text.size() ? std::optional<RegValue>(RegValue::Text(*s)) : std::nullopt;
    if (text.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const QString digits = text.mid(6);
        const quint32 number = digits.toUInt(&ok, 16);
        // The digits must parse as hex and be at most eight long, so dword:zz or an empty dword:
        // gives nullopt and the line is skipped.
        return ok && digits.size() <= 8 ? std::optional<RegValue>(RegValue::Number(number)) : std::nullopt;
    }
    int type = static_cast<int>(RegType::Binary);
    QString bytesText;
    if (text.startsWith(QStringLiteral("hex:"), Qt::CaseInsensitive)) {
        bytesText = text.mid(4);
    } else if (text.startsWith(QStringLiteral("hex("), Qt::CaseInsensitive)) {
        const int close = text.indexOf(QStringLiteral("):"));
        bool ok = false;
        // The type number between the parentheses is read as hex, so hex(2) gives ExpandString and
        // hex(b) gives 11, QWord.
        type = text.mid(4, close - 4).toInt(&ok, 16);
        if (close < 0 || !ok)
            return std::nullopt;
        bytesText = text.mid(close + 2);
    } else {
        return std::nullopt;
    }
    const auto bytes = ParseHexBytes(bytesText);
    if (!bytes)
        return std::nullopt;
    // `raw` keeps the bytes for every type; only String and ExpandString are also decoded as
    // UTF-16LE text, with one trailing NUL dropped.
    RegValue value{static_cast<RegType>(type), {}, 0, *bytes};
    if (value.type == RegType::ExpandString || value.type == RegType::String) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        value.text = utf16(*bytes);
        if (value.text.endsWith(QChar(0)))
            value.text.chop(1);
    }
    return value;
}

QString FormatValue(const RegValue& v)
{
    // The string types round-trip through ParseValue: String is written quoted, and ExpandString
    // as hex(2) bytes of its UTF-16 units plus a NUL. A DWord is written with eight zero-padded
    // digits, so 2 becomes dword:00000002; any other type is written as hex(N) with N in hex.
    switch (v.type) {
    case RegType::String:
        return Quote(v.text);
    case RegType::DWord:
        return QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar('0'));
    case RegType::ExpandString: {
        const QString withNul = v.text + QChar(0);
        return QStringLiteral("hex(2):") + HexBytes(QByteArray(reinterpret_cast<const char*>(withNul.utf16()), withNul.size() * 2));
    }
    case RegType::Binary:
        return QStringLiteral("hex:") + HexBytes(v.raw);
    default:
        return QStringLiteral("hex(%1):").arg(static_cast<int>(v.type), 0, 16) + HexBytes(v.raw);
    }
}

// Physical lines joined where a line ends in the continuation backslash of hex values.
QStringList LogicalLines(const QString& text)
{
    QStringList lines;
    QString pending;
    for (const QString& raw : text.split('\n')) {
        QString line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        line = line.trimmed();
        if (!pending.isEmpty()) {
            line = pending + line;
            pending.clear();
        }
        // Lines are joined only when they contain "=hex" and end in a backslash; the backslash is
        // dropped and the next trimmed line is appended. A quoted string that ends in a backslash
        // is never joined.
        if (line.endsWith('\\') && line.contains(QStringLiteral("=hex"), Qt::CaseInsensitive)) {
            pending = line.chopped(1);
            continue;
        }
        lines << line;
    }
    return lines;
}

}  // namespace

QString RegistryStore::DefaultFileName()
{
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kestrune/registry.reg");
}

RegistryStore::RegistryStore(const QString& fileName) : m_fileName(fileName)
{
    // A file that is missing or cannot be opened leaves the store empty; no error is raised.
    Load();
}

void RegistryStore::Load()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QString text;
    // A FF FE byte-order mark selects UTF-16LE, the encoding regedit exports use; any other
    // content is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        text = utf16(bytes.mid(2));
    } else {
        text = QString::fromUtf8(bytes);
    }
    Key* current = nullptr;
    for (const QString& line : LogicalLines(text)) {
        // Only sections under HKEY_CURRENT_USER become current. Any other section clears
        // `current`, so its values are skipped. CreateKey also adds the parents, so a section for
        // Software\X\Misc also adds Software and Software\X, and Save later writes them as
        // sections of their own.
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString path = line.mid(1, line.size() - 2);
            current = nullptr;
            if (path.startsWith(kHive, Qt::CaseInsensitive)) {
                CreateKey(path.mid(kHive.size()));
                current = FindKey(path.mid(kHive.size()));
            }
            continue;
        }
        if (!current)
            continue;
        int used = 0;
        std::optional<QString> name;
        // "@=" names the key's default value: its name is empty, and used = 1 leaves the index on
        // the '='.
        if (line.startsWith(QStringLiteral("@=")))
            name = QString(), used = 1;
        else
            name = ParseQuoted(line, used);
        // Skips lines whose name is unreadable or not followed by '=', such as "AutoUpdate with no
        // closing quote, or ="x" with no name.
        if (!name || used >= line.size() || line[used] != '=')
            continue;
        if (const auto value = ParseValue(line.mid(used + 1)))
            SetValue(current->path, *name, *value);
    }
}

RegistryStore::Key* RegistryStore::FindKey(const QString& path)
{
    // A linear search that ignores case and returns the first match. CreateKey never adds a path
    // that is already present, so there is only one.
    for (Key& key : m_keys)
        if (key.path.compare(path, Qt::CaseInsensitive) == 0)
            return &key;
    return nullptr;
}

const RegistryStore::Key* RegistryStore::FindKey(const QString& path) const
{
    return const_cast<RegistryStore*>(this)->FindKey(path);
}

bool RegistryStore::KeyExists(const QString& key) const
{
    return FindKey(key) != nullptr;
}

bool RegistryStore::CreateKey(const QString& key)
{
    bool created = false;
    QString path;
    // Empty parts are skipped. "Software\\X" first adds "Software", then "Software\\X". Keys are
    // kept in the order they were added, which is also the order Save writes them. An empty path
    // adds nothing and returns false.
    for (const QString& part : key.split('\\', Qt::SkipEmptyParts)) {
        path = path.isEmpty() ? part : path + '\\' + part;
        if (!FindKey(path)) {
            m_keys.push_back({path, {}});
            created = true;
        }
    }
    return created;
}

std::optional<RegValue> RegistryStore::Value(const QString& key, const QString& name) const
{
    // Gives nullopt when either the key or the name is missing; names are compared without regard
    // to case.
    if (const Key* k = FindKey(key))
        for (const NamedValue& v : k->values)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return v.value;
    return std::nullopt;
}

void RegistryStore::SetValue(const QString& key, const QString& name, const RegValue& value)
{
    CreateKey(key);
    Key* k = FindKey(key);
    for (NamedValue& v : k->values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    k->values.push_back({name, value});
}

void RegistryStore::Save() const
{
    // The file starts with the regedit header. Each key follows as a section, with the default
    // value written as "@". The text is saved as UTF-8 without a byte-order mark, which Load reads
    // back.
    QString text = kHeader + QStringLiteral("\n\n");
    for (const Key& key : m_keys) {
        text += '[' + kHive + key.path + QStringLiteral("]\n");
        for (const NamedValue& v : key.values)
            text += (v.name.isEmpty() ? QStringLiteral("@") : Quote(v.name)) + '=' + FormatValue(v.value) + '\n';
        text += '\n';
    }
    // The folder is created first, because a fresh configuration directory may not exist yet. If
    // opening, writing or committing fails, the save raises with the file name and Qt's error
    // text.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile file(m_fileName);
    if (!OpenToReplace(file) || !WriteAll(file, text.toUtf8()) || !file.commit())
        throw RegistryError(QStringLiteral("Cannot write the settings file %1: %2").arg(m_fileName, file.errorString()).toStdString());
}

}  // namespace mendo
