// The framework's settings: what every repair product keeps between runs, loaded and saved once.
#pragma once

#include <QString>

namespace mendo {

class TMendoSetting {
public:
    // The key is named after the running program file (see GetRegAppName).
    TMendoSetting();
    // A fixed key name, used unchanged.
    explicit TMendoSetting(const QString& regAppName);
    virtual ~TMendoSetting() = default;

    virtual QString GetDefaultOpenDirectory() const;
    // Both raise RegistryError for a wrongly typed value or a file that cannot be written; a load
    // stopped by an error leaves the fields after the bad value as they were.
    virtual void SaveSetting();
    virtual void LoadSetting();

    QString OpenDirectory;
    int OpenFilterIndex = 0;
    int SaveFilterIndex = 0;
    bool OpenFixed = false;
    QString TempDir;
    int BufSize = 0;
    bool AutoUpdate = false;
    QString Language;
    QString ProductURL;
    QString SupportURL;
    QString FacebookURL;
    QString FeedbackURL;

    // The user's temporary folder, ending with a path delimiter; empty when there is none.
    static QString DefaultTempDir();

private:
    QString FRegAppName;
};

}  // namespace mendo
