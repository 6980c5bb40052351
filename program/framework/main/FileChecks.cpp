// File checks over Qt's file information and the shared file identity.
#include "main/FileChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include "FileIdentity.h"

namespace mendo {

bool IsRepairableSource(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool IsSameFile(const QString& a, const QString& b)
{
    return kestrune::SameFile(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString());
}

bool CanCreateFileIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kestrune-probe-XXXXXX")));
    return probe.open();
}

QString DriveOf(const QString& path)
{
    // The nearest folder that exists: the output's folder may be created only later.
    QFileInfo existing(QFileInfo(path).absoluteFilePath());
    while (!existing.exists() && !existing.isRoot())
        existing = QFileInfo(existing.absolutePath());
    const QStorageInfo drive(existing.absoluteFilePath());
    return drive.isValid() ? drive.rootPath() : path;
}

}  // namespace mendo
