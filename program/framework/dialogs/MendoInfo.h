// The system information report of a saved log: version, system, folders, memory, environment and drives.
#pragma once

#include <QString>
#include <QStringList>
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
// The drive type of a mounted filesystem, or nullopt for a kernel filesystem that is no drive.
std::optional<DriveType> DriveTypeOfMount(const QString& fsType, const QString& device, bool removable);

}  // namespace mendo
