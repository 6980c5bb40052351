// Typed settings values over the registry store.
#include "settings/RegistryKey.h"

namespace mendo {

// Saves at once only when CreateKey reports that the application key or one of its parents was
// newly added, so opening an existing key writes nothing; that save can raise RegistryError.
RegistryKey::RegistryKey(RegistryStore& store, const QString& applicationKey, QStringList* invalidValues)
    : m_store(store), m_misc(QStringLiteral("Software\\%1\\Misc").arg(applicationKey)), m_invalidValues(invalidValues)
{
    if (m_store.CreateKey(QStringLiteral("Software\\") + applicationKey))
        m_store.Save();
}

QString RegistryKey::ReadString(const QString& name, const QString& defaultValue) const
{
    const auto value = m_store.Value(m_misc, name);
    if (!value)
        return defaultValue;
    // ExpandString is accepted because the store decodes hex(2) values into text, for example
    // hex(2):2f,00,61,00,00,00 reads as "/a".
    if (value->type != RegType::String && value->type != RegType::ExpandString) {
        Invalid(name);
        return defaultValue;
    }
    return value->text;
}

int RegistryKey::ReadInteger(const QString& name, int defaultValue) const
{
    const auto value = m_store.Value(m_misc, name);
    if (!value)
        return defaultValue;
    if (value->type == RegType::DWord)
        return static_cast<int>(value->dword);
    // Only a type other than DWord and String is reported, such as hex:01,02. Text that is not a
    // number is not reported: "abc" silently gives the default, while " 12 " is trimmed and reads
    // as 12.
    if (value->type != RegType::String) {
        Invalid(name);
        return defaultValue;
    }
    bool ok = false;
    const int number = value->text.trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool RegistryKey::ReadBool(const QString& name, bool defaultValue) const
{
    // The default is mapped to 1 or 0 first, so a text value such as "yes" that is not a number
    // falls back to that default and keeps it.
    return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

void RegistryKey::Invalid(const QString& name) const
{
    const QString message = QStringLiteral("Invalid data type for '%1'").arg(name);
    // With no list, the message leaves the read as a thrown RegistryError and no default is
    // returned.
    if (!m_invalidValues)
        throw RegistryError(message.toStdString());
    *m_invalidValues << message;
}

void RegistryKey::WriteString(const QString& name, const QString& value)
{
    m_store.SetValue(m_misc, name, RegValue::Text(value));
}

void RegistryKey::WriteInteger(const QString& name, int value)
{
    const auto existing = m_store.Value(m_misc, name);
    // The lookup ignores case, so "count" already stored as REG_SZ keeps that type when "Count" is
    // written.
    if (existing && existing->type == RegType::String)
        m_store.SetValue(m_misc, name, RegValue::Text(QString::number(value)));
    else
        m_store.SetValue(m_misc, name, RegValue::Number(static_cast<quint32>(value)));
}

void RegistryKey::WriteBool(const QString& name, bool value)
{
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace mendo
