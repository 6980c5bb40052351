// File checks over Qt's file information and the shared file identity.
#include "main/FileChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "FileIdentity.h"
#include "FolderProbe.h"

namespace mendo {

QString FileNamePart(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString FullPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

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
    return kestrune::NewFileErrorIn(QFile::encodeName(folder).toStdString()) == 0;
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
