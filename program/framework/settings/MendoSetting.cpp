// Loading and saving the framework's settings.
#include "settings/MendoSetting.h"

#include <QDir>

#include "MendoUtils.h"
#include "settings/RegistryKey.h"
#include "text/AppLang.h"

namespace mendo {
namespace {

// Prefix of every default web address below, joined from the https scheme and the host constant.
const QString kSite = QStringLiteral("https://") + QString::fromLatin1(kMakerHost);

}  // namespace

// The key name is derived from the program's own file path; the other constructor takes it as
// given.
TMendoSetting::TMendoSetting() : FRegAppName(GetRegAppName(ProgramFilePath())) {}

TMendoSetting::TMendoSetting(const QString& regAppName) : FRegAppName(regAppName) {}

QString TMendoSetting::GetDefaultOpenDirectory() const
{
    // With no stored value, OpenDirectory stays empty.
    return {};
}

QString TMendoSetting::DefaultTempDir()
{
    const QString folder = QDir::tempPath();  // empty when $TMPDIR names no folder
    // A missing trailing '/' is added, e.g. "/tmp" becomes "/tmp/", so a file name can be appended
    // directly; an empty path stays empty.
    return folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

void TMendoSetting::LoadSetting()
{
    // Emptied first, then handed to the key by address, so it holds only what this load reports.
    InvalidValues.clear();
    RegistryStore store;
    const RegistryKey key(store, FRegAppName, &InvalidValues);
    // Each Read gives the value stored under its name or the default after it, e.g. 512 for
    // BufSize and 1 for both filter indexes.
    OpenDirectory = key.ReadString(QStringLiteral("OpenDirectory"), GetDefaultOpenDirectory());
    OpenFilterIndex = key.ReadInteger(QStringLiteral("OpenFilterIndex"), 1);
    SaveFilterIndex = key.ReadInteger(QStringLiteral("SaveFilterIndex"), 1);
    OpenFixed = key.ReadBool(QStringLiteral("OpenFixed"), false);
    TempDir = key.ReadString(QStringLiteral("TempDir"), DefaultTempDir());
    BufSize = key.ReadInteger(QStringLiteral("BufSize"), 512);
    AutoUpdate = key.ReadBool(QStringLiteral("AutoUpdate"), true);
    Language = key.ReadString(QStringLiteral("Language"), TAppLang::GetUserDefaultLangStr());
    ProductURL = key.ReadString(QStringLiteral("ProductURL"), kSite + QStringLiteral("/kestrune/"));
    SupportURL = key.ReadString(QStringLiteral("SupportURL"), kSite + QStringLiteral("/support/"));
    FacebookURL = key.ReadString(QStringLiteral("FacebookURL"), kSite + QStringLiteral("/socialmedia/facebook.htm"));
    FeedbackURL = key.ReadString(QStringLiteral("FeedbackURL"), kSite + QStringLiteral("/contact/"));
}

void TMendoSetting::SaveSetting()
{
    RegistryStore store;
    // Writes under the same twelve names LoadSetting reads, so each saved value comes back on the
    // next load.
    RegistryKey key(store, FRegAppName);
    key.WriteString(QStringLiteral("OpenDirectory"), OpenDirectory);
    key.WriteInteger(QStringLiteral("OpenFilterIndex"), OpenFilterIndex);
    key.WriteInteger(QStringLiteral("SaveFilterIndex"), SaveFilterIndex);
    key.WriteBool(QStringLiteral("OpenFixed"), OpenFixed);
    key.WriteString(QStringLiteral("TempDir"), TempDir);
    key.WriteInteger(QStringLiteral("BufSize"), BufSize);
    key.WriteBool(QStringLiteral("AutoUpdate"), AutoUpdate);
    key.WriteString(QStringLiteral("Language"), Language);
    key.WriteString(QStringLiteral("ProductURL"), ProductURL);
    key.WriteString(QStringLiteral("SupportURL"), SupportURL);
    key.WriteString(QStringLiteral("FacebookURL"), FacebookURL);
    key.WriteString(QStringLiteral("FeedbackURL"), FeedbackURL);
    // The store is saved once, after all twelve writes have gone into it.
    store.Save();
}

}  // namespace mendo
