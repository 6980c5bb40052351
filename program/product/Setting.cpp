// Loading and saving the product's settings after the framework's.
#include "Setting.h"

#include <QFileInfo>

#include "MendoUtils.h"
#include "settings/RegistryKey.h"

namespace kestrune {

// Loads and saves the product's values under a key named by the program file name without its
// extension, each step after the framework's own. LoadSetting reads every value with a default
// when it is absent: 2 channels, 44100 Hz, 16 bits, format detection on, metadata off, buffer size
// 512. SaveSetting writes the same nine names back and only then saves the store. The default open
// directory is always empty. Because the framework's TempDir and BufSize are read again here after
// the base load, the values stored under the product's key are the ones that stay.
TSetting::TSetting() : FProductKey(mendo::RemoveFileExt(QFileInfo(mendo::ProgramFilePath()).fileName())) {}

QString TSetting::GetDefaultOpenDirectory() const
{
    return {};
}

void TSetting::LoadSetting()
{
    TMendoSetting::LoadSetting();
    mendo::RegistryStore store;
    const mendo::RegistryKey key(store, FProductKey, &InvalidValues);
    OpenFixed = key.ReadBool(QStringLiteral("OpenFixed"), true);
    SampleFile = key.ReadString(QStringLiteral("SampleFile"), QString());
    NumChannels = key.ReadInteger(QStringLiteral("NumChannels"), 2);
    SampleRate = key.ReadInteger(QStringLiteral("SampleRate"), 44100);
    BitsPerSample = key.ReadInteger(QStringLiteral("BitsPerSample"), 16);
    AutoFormat = key.ReadBool(QStringLiteral("AutoFormat"), true);
    KeepMetadata = key.ReadBool(QStringLiteral("KeepMetadata"), false);
    // With no stored value, the framework's default temporary folder is used.
    TempDir = key.ReadString(QStringLiteral("TempDir"), DefaultTempDir());
    BufSize = key.ReadInteger(QStringLiteral("BufSize"), 512);
}

void TSetting::SaveSetting()
{
    TMendoSetting::SaveSetting();
    mendo::RegistryStore store;
    mendo::RegistryKey key(store, FProductKey);
    key.WriteBool(QStringLiteral("OpenFixed"), OpenFixed);
    key.WriteString(QStringLiteral("SampleFile"), SampleFile);
    key.WriteInteger(QStringLiteral("NumChannels"), NumChannels);
    key.WriteInteger(QStringLiteral("SampleRate"), SampleRate);
    key.WriteInteger(QStringLiteral("BitsPerSample"), BitsPerSample);
    key.WriteBool(QStringLiteral("AutoFormat"), AutoFormat);
    key.WriteBool(QStringLiteral("KeepMetadata"), KeepMetadata);
    key.WriteString(QStringLiteral("TempDir"), TempDir);
    key.WriteInteger(QStringLiteral("BufSize"), BufSize);
    // This comes after every write, so the store holds all nine values when it is saved.
    store.Save();
}

}  // namespace kestrune
