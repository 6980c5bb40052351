// One private download folder per run, removed at the end unless its package went to the installer.
#include "update/DownloadFolder.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace mendo {
namespace {

constexpr char kFolderPrefix[] = "update-";

// Destroyed when the program ends, which removes the folder unless it was kept.
std::unique_ptr<QTemporaryDir>& Folder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

QString CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kestrune");
}

// Packages handed to the installer by earlier runs: the installer has long read them.
void RemoveStaleFolders(const QString& cache)
{
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QDir dir(cache);
    for (const QFileInfo& entry :
         dir.entryInfoList({QString::fromLatin1(kFolderPrefix) + '*'}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden))
        if (entry.lastModified() < dayAgo)
            QDir(entry.absoluteFilePath()).removeRecursively();
}

}  // namespace

QString TDownloadFolder::Path()
{
    auto& folder = Folder();
    if (!folder) {
        const QString cache = CacheFolder();
        if (!QDir().mkpath(cache))
            throw std::runtime_error(QStringLiteral("Cannot create the folder %1.").arg(cache).toStdString());
        RemoveStaleFolders(cache);
        // mkdtemp: a new name, made by us alone, mode 0700.
        auto made = std::make_unique<QTemporaryDir>(cache + '/' + QString::fromLatin1(kFolderPrefix) + QStringLiteral("XXXXXX"));
        if (!made->isValid())
            throw std::runtime_error(made->errorString().toStdString());
        folder = std::move(made);
    }
    return folder->path();
}

void TDownloadFolder::Keep()
{
    if (Folder())
        Folder()->setAutoRemove(false);
}

void TDownloadFolder::Remove()
{
    Folder().reset();
}

}  // namespace mendo
