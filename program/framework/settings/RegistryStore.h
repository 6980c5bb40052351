// The current user's registry, kept in a text file in the syntax of regedit's exports.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace mendo {

// The registry value types the store keeps apart (the numbers are the Windows type codes).
enum class RegType : int { String = 1, ExpandString = 2, Binary = 3, DWord = 4, MultiString = 7, QWord = 11 };

struct RegValue {
    RegType type = RegType::String;
    QString text;       // String, ExpandString
    quint32 dword = 0;  // DWord
    QByteArray raw;     // any other type, as stored

    static RegValue Text(const QString& text) { return {RegType::String, text, 0, {}}; }
    static RegValue Number(quint32 value) { return {RegType::DWord, {}, value, {}}; }
};

// Raised for a value of the wrong type and for a file that cannot be written.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keys are paths below HKEY_CURRENT_USER ("Software\\kestrune\\Misc"); key and value names compare
// without regard to case, as in the registry. Lines the store cannot read are skipped, so a damaged
// or hand-edited file never stops the program. Saving writes a new file and renames it over the old
// one, so a save that dies half-way leaves the previous settings whole.
class RegistryStore {
public:
    // ${XDG_CONFIG_HOME:-~/.config}/kestrune/registry.reg
    static QString DefaultFileName();

    explicit RegistryStore(const QString& fileName = DefaultFileName());

    bool KeyExists(const QString& key) const;
    // Creates the key and its parents when missing; true when anything was created.
    bool CreateKey(const QString& key);
    std::optional<RegValue> Value(const QString& key, const QString& name) const;
    // Creates the key when missing.
    void SetValue(const QString& key, const QString& name, const RegValue& value);

    void Save() const;
    QString FileName() const { return m_fileName; }

private:
    struct NamedValue {
        QString name;
        RegValue value;
    };
    struct Key {
        QString path;
        QVector<NamedValue> values;
    };
    Key* FindKey(const QString& path);
    const Key* FindKey(const QString& path) const;
    void Load();

    QString m_fileName;
    QVector<Key> m_keys;
};

}  // namespace mendo
