// Picks the local hard drives out of the mount table, as the folder list's default entry names them.
#include "search/LocalDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace mendo {
namespace {

// Filesystems that are no hard drive: RAM disks, shares on other machines, discs, images.
bool IsNonFixedFileSystem(const QString& fsType)
{
    static const QSet<QString> kOther = {QStringLiteral("tmpfs"),
                                         QStringLiteral("ramfs"),
                                         QStringLiteral("nfs"),
                                         QStringLiteral("nfs4"),
                                         QStringLiteral("cifs"),
                                         QStringLiteral("smb3"),
                                         QStringLiteral("smbfs"),
                                         QStringLiteral("ncpfs"),
                                         QStringLiteral("afs"),
                                         QStringLiteral("ceph"),
                                         QStringLiteral("glusterfs"),
                                         QStringLiteral("9p"),
                                         QStringLiteral("iso9660"),
                                         QStringLiteral("udf"),
                                         QStringLiteral("squashfs"),
                                         QStringLiteral("fuse.sshfs"),
                                         QStringLiteral("fuse.gvfsd-fuse"),
                                         QStringLiteral("fuse.portal"),
                                         QStringLiteral("fuse.rclone"),
                                         QStringLiteral("autofs")};
    return kOther.contains(fsType) || fsType.startsWith(QStringLiteral("fuse.s3"));
}

}  // namespace

bool IsRemovableDevice(const QString& source)
{
    if (!source.startsWith(QStringLiteral("/dev/")))
        return false;
    // /sys/class/block/<name> leads to the device; a partition's disk is the folder above it.
    const QString device = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(source).fileName()).canonicalFilePath();
    if (device.isEmpty())
        return false;
    for (const QString& folder : {device, QFileInfo(device).path()}) {
        QFile flag(folder + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

QString LocalHardDrives(const QList<TMountEntry>& mounts, const std::function<bool(const QString&)>& isRemovable)
{
    QStringList points;
    QSet<QString> devices;
    for (const TMountEntry& mount : mounts) {
        if (IsKernelFileSystem(mount.fsType) || IsNonFixedFileSystem(mount.fsType) || points.contains(mount.mountPoint))
            continue;
        // A folder or file of a filesystem already listed, mounted a second time elsewhere.
        if (mount.root != QStringLiteral("/") && devices.contains(mount.device))
            continue;
        if (!QFileInfo(mount.mountPoint).isDir() || isRemovable(mount.source))
            continue;
        points << mount.mountPoint;
        devices.insert(mount.device);
    }
    return points.isEmpty() ? QString() : points.join(';') + ';';
}

QString GetLocalHardDrives()
{
    return LocalHardDrives(ReadMountTable(), IsRemovableDevice);
}

}  // namespace mendo
