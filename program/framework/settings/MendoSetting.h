// The framework's settings: what every repair product keeps between runs, loaded and saved once.
#pragma once

#include <QString>
#include <QStringList>

namespace mendo {

class TMendoSetting {
public:
    // The key is named after the running program file (see GetRegAppName).
    TMendoSetting();
    // A fixed key name, used unchanged.
    explicit TMendoSetting(const QString& regAppName);
    virtual ~TMendoSetting() = default;

    virtual QString GetDefaultOpenDirectory() const;
    // Raises RegistryError when the file cannot be written.
    virtual void SaveSetting();
    // A wrongly typed value takes its default and its error goes to InvalidValues; every other value
    // is read all the same, so one damaged value never empties the rest.
    virtual void LoadSetting();

    QStringList InvalidValues;  // the errors of the last load, "Invalid data type for 'Name'"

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
