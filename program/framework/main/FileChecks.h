// The file checks a repair run makes before anything starts: what a source is, where an output may go.
#pragma once

#include <QString>

namespace mendo {

// The file-name part of a path, and the path made absolute.
QString FileNamePart(const QString& path);
QString FullPath(const QString& path);

// A name the engine can read as a source: it exists and is no folder (a file, or a disk device).
bool IsRepairableSource(const QString& path);

// Whether two names lead to one file: the same device and inode, or the same cleaned path for names not there yet.
bool IsSameFile(const QString& a, const QString& b);

// Whether a new file can be made in the folder, tried for real.
bool CanCreateFileIn(const QString& folder);

// The drive a path is on: the mount point of its filesystem ("/", "/media/card"); the path itself when unknown.
QString DriveOf(const QString& path);

}  // namespace mendo
