// The local hard drives a search covers by default: mount points of local, fixed filesystems.
#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "search/Mounts.h"

namespace mendo {

// Whether the block device behind a source (/dev/sdb1) is removable: a USB stick, a card reader.
bool IsRemovableDevice(const QString& source);

// The mount points of local, fixed filesystems, each followed by ";" ("/;/home;"): no kernel
// filesystems, RAM disks, network shares, optical discs, read-only images or removable devices,
// and no bind mount of a filesystem already listed. Empty when there is none.
QString LocalHardDrives(const QList<TMountEntry>& mounts, const std::function<bool(const QString&)>& isRemovable);

// The same for this system.
QString GetLocalHardDrives();

}  // namespace mendo
