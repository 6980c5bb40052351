// The system information report of a saved log: version, system, folders, memory, environment and drives.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mendo {

// The whole report, section by section, ending with "End of System Information" between separators.
void AddSystemInfo(QStringList& lines);

void AddVersionInfo(const QString& fileName, QStringList& lines);
void AddOSInfo(QStringList& lines);
void AddDirectoryInfo(QStringList& lines);
void AddMemoryInfo(QStringList& lines);
void AddEnvironmentInfo(QStringList& lines);
void AddDriveInfo(QStringList& lines);

// A file's version from its version record: part 0 and 1 the halves of the file version ("1.2"),
// 2 the whole file version ("1.2.3.4"), 3 to 5 the same for the product version; empty without a record.
QString GetFileVersionStr(const QString& fileName, int part);

// The drive type names of the report.
enum class DriveType { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };
QString DriveTypeName(DriveType type);
// The drive type of a mounted filesystem, or nullopt for a kernel filesystem that is no drive. Decided
// from the filesystem type and the device name; only a local block device is asked isRemovable, so a
// network mount is never touched (a hung server would freeze the report).
std::optional<DriveType> DriveTypeOfMount(const QString& fsType, const QString& device, const std::function<bool()>& isRemovable);

// An environment entry as the report writes it: NAME=value, or NAME=<hidden> when the name looks like
// it holds a secret (it contains TOKEN, SECRET, PASS, KEY, CREDENTIAL, AUTH, COOKIE or SESSION, in any case).
QString EnvironmentLine(const QString& entry);

}  // namespace mendo
