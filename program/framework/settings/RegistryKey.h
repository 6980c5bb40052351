// One settings key opened for a load or a save, with the typed read and write rules of the settings.
#pragma once

#include <QString>
#include <QStringList>

#include "settings/RegistryStore.h"

namespace mendo {

// HKEY_CURRENT_USER\Software\<application key>; the values live in its "Misc" sub-key.
class RegistryKey {
public:
    // Opens the key, creating it (empty) when missing; a load never creates "Misc". With `invalidValues`,
    // a wrongly typed value reads as the default and its error message is added there instead of raised.
    RegistryKey(RegistryStore& store, const QString& applicationKey, QStringList* invalidValues = nullptr);

    // Strings: a missing value reads as the default, an empty one as empty; a value of another
    // type than REG_SZ or REG_EXPAND_SZ is invalid (RegistryError).
    QString ReadString(const QString& name, const QString& defaultValue) const;
    // Integers: REG_DWORD, or decimal text in REG_SZ (other text: the default); other types are invalid.
    int ReadInteger(const QString& name, int defaultValue) const;
    // Booleans: through the integer rule, true for any non-zero number.
    bool ReadBool(const QString& name, bool defaultValue) const;

    void WriteString(const QString& name, const QString& value);
    // REG_DWORD, except that a value already stored as REG_SZ keeps its type and gets decimal text.
    void WriteInteger(const QString& name, int value);
    // REG_SZ "1" or "0".
    void WriteBool(const QString& name, bool value);

private:
    // Raises the invalid type, or notes it and lets the caller take the default.
    void Invalid(const QString& name) const;

    RegistryStore& m_store;
    QString m_misc;
    QStringList* m_invalidValues;
};

}  // namespace mendo
