// The system's mount table, and which of its filesystems are the kernel's own rather than files on a disk.
#pragma once

#include <QList>
#include <QString>

namespace mendo {

// One line of /proc/self/mountinfo.
struct TMountEntry {
    QString device;      // major:minor
    QString root;        // the folder of the filesystem mounted here ("/" unless a bind mount)
    QString mountPoint;  // with the kernel's escapes undone
    QString fsType;
    QString source;  // /dev/sda1, server:/share, ...
};

// Parses the text of a mountinfo file; lines it cannot read are left out.
QList<TMountEntry> ParseMountInfo(const QString& text);
// The mount table of this process; empty when it cannot be read.
QList<TMountEntry> ReadMountTable();

// Filesystems of the kernel's own objects (processes, devices, control groups...): never files to repair.
bool IsKernelFileSystem(const QString& fsType);
// The same judged from a filesystem's magic number (statfs), for mounts the table did not show.
bool IsKernelFileSystemMagic(long magic);

// Folders a search never enters: /proc, /sys, /dev and the mount points of kernel filesystems.
QStringList KernelFolders(const QList<TMountEntry>& mounts);

}  // namespace mendo
