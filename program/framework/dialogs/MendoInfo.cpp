// The report's sections, filled with what Linux offers in place of the Windows figures.
#include "dialogs/MendoInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <dlfcn.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "MendoUtils.h"
#include "text/MendoStrings.h"

// POSIX declares environ in no header, so it is declared here; it is the process's own NAME=value
// block, walked by AddEnvironmentInfo until its null entry.
extern char** environ;

namespace mendo {
namespace {

// Groups digits the way the user's default locale does, so 1048576 may come out as "1,048,576" or
// "1.048.576"; the report's unknown sizes of -1 print as "-1".
QString Thousands(qint64 value)
{
    return QLocale().toString(value);
}

// Values of /proc/meminfo in bytes, by name.
QMap<QString, qint64> MemInfo()
{
    // Stays empty when /proc/meminfo cannot be opened; every lookup in AddMemoryInfo then yields
    // 0.
    QMap<QString, qint64> values;
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return values;
    // Only lines shaped "Name: number" with an optional " kB" match; "MemTotal: 16384 kB" becomes
    // 16777216 bytes, while a count without unit, such as "HugePages_Total: 0", is kept as it
    // stands.
    static const QRegularExpression line(QStringLiteral("^(\\w+):\\s+(\\d+)( kB)?$"));
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const auto m = line.match(QString::fromLatin1(raw));
        if (m.hasMatch())
            values[m.captured(1)] = m.captured(2).toLongLong() * (m.captured(3).isEmpty() ? 1 : 1024);
    }
    return values;
}

// Whether the block device is removable, from sysfs (a partition asks its disk). Reads the device
// node only, never the mounted filesystem.
bool IsRemovable(const QString& device)
{
    // A path that does not exist, or a node that is not a block device (a regular file, "tmpfs", a
    // network source), is never removable.
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0 || !S_ISBLK(st.st_mode))
        return false;
    // The device's major and minor numbers name its sysfs directory, e.g. 8:1 gives
    // /sys/dev/block/8:1; a whole disk has its own "removable" file, a partition's is found one
    // level up in the disk's directory.
    const QString base = QStringLiteral("/sys/dev/block/%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
    for (const QString& path : {base + QStringLiteral("/removable"), base + QStringLiteral("/../removable")}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

// The high 16 bits are the first number and the low 16 bits the second: 0x00010002 gives "1.2".
QString WordVersion(quint32 word)
{
    return QStringLiteral("%1.%2").arg(word >> 16).arg(word & 0xFFFF);
}

}  // namespace

QString GetFileVersionStr(const QString& fileName, int part)
{
    VS_FIXEDFILEINFO v{};
    // Without a version record every part is an empty string, which AddVersionInfo then prints
    // after its labels unchanged.
    if (!GetFixedFileVersion(fileName, v))
        return {};
    switch (part) {
    case 0:
        return WordVersion(v.dwFileVersionMS);
    case 1:
        return WordVersion(v.dwFileVersionLS);
    case 2:
        return WordVersion(v.dwFileVersionMS) + '.' + WordVersion(v.dwFileVersionLS);
    case 3:
        return WordVersion(v.dwProductVersionMS);
    case 4:
        return WordVersion(v.dwProductVersionLS);
    case 5:
        return WordVersion(v.dwProductVersionMS) + '.' + WordVersion(v.dwProductVersionLS);
    // Any part outside 0 to 5 also gives an empty string.
    default:
        return {};
    }
}

void AddVersionInfo(const QString& fileName, QStringList& lines)
{
    lines << QStringLiteral("Version Information:");
    lines << QStringLiteral("File Version: %1").arg(GetFileVersionStr(fileName, 2));
    lines << QStringLiteral("Product Version: %1").arg(GetFileVersionStr(fileName, 5));
}

// The kernel's name and release: "Linux 6.01.0" for 6.1.0-28-amd64.
void AddOSInfo(QStringList& lines)
{
    utsname u{};
    QString name;
    int numbers[3] = {0, 0, 0};
    if (::uname(&u) == 0) {
        name = QString::fromLocal8Bit(u.sysname);
        // The release is cut at every run of non-digits, so "6.1.0-28-amd64" gives 6, 1, 0, 28, of
        // which only the first three are used; a failing uname leaves the name empty and all three
        // numbers 0.
        const QStringList parts = QString::fromLatin1(u.release).split(QRegularExpression(QStringLiteral("[^0-9]+")));
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            numbers[i] = parts[i].toInt();
    }
    // The second number is padded to two digits, matching the "\d\d+" the test expects.
    lines << QStringLiteral("Operating System: %1 %2.%3.%4").arg(name).arg(numbers[0]).arg(numbers[1], 2, 10, QChar('0')).arg(numbers[2]);
}

// The folders standing for Windows' own: where the system's software lives, the folder of the C
// library in use, and the temporary folder.
void AddDirectoryInfo(QStringList& lines)
{
    // An empty folder stands for failure: its line then carries the text with the current errno in
    // place of the folder.
    auto line = [&lines](const char* label, const QString& folder) {
        lines << QStringLiteral("%1: %2").arg(
            QLatin1String(label),
            folder.isEmpty() ? QStringLiteral("Cannot get the required infomation. Error Code: %1.").arg(errno) : folder);
    };
    line("Windows Directory", QFileInfo::exists(QStringLiteral("/usr")) ? QStringLiteral("/usr") : QString());
    Dl_info info{};
    // dladdr on getpid finds the shared object that defines it, the C library; canonicalPath
    // resolves links to its folder and is empty if the file cannot be found.
    const bool found = ::dladdr(reinterpret_cast<void*>(&::getpid), &info) != 0 && info.dli_fname;
    line("System Directory", found ? QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath() : QString());
    // Unlike the other two, the temporary folder gets a trailing slash.
    line("Temporary Directory", QDir::tempPath().isEmpty() ? QString() : QDir::tempPath() + '/');
}

// Physical memory from the kernel; the page file is the swap space; virtual memory is what the
// kernel will commit (CommitLimit) and what of it is not committed yet.
void AddMemoryInfo(QStringList& lines)
{
    const auto m = MemInfo();
    const qint64 total = m.value(QStringLiteral("MemTotal")), available = m.value(QStringLiteral("MemAvailable"));
    const qint64 commitLimit = m.value(QStringLiteral("CommitLimit"));
    lines << QStringLiteral("Memory Status:");
    // Integer percent of memory not available: a total of 16000000 with 4000000 available gives
    // 75; a missing total prints 0% in place of dividing by zero.
    lines << QStringLiteral("Memory in use: %1%").arg(total > 0 ? (total - available) * 100 / total : 0);
    lines << QStringLiteral("Total physical memory: %1 bytes").arg(Thousands(total));
    lines << QStringLiteral("Free physical memory: %1 bytes").arg(Thousands(available));
    lines << QStringLiteral("Total page file memory: %1 bytes").arg(Thousands(m.value(QStringLiteral("SwapTotal"))));
    lines << QStringLiteral("Free page file memory: %1 bytes").arg(Thousands(m.value(QStringLiteral("SwapFree"))));
    lines << QStringLiteral("Total virtual memory: %1 bytes").arg(Thousands(commitLimit));
    // Committed_AS can exceed CommitLimit when the kernel overcommits, so the free amount is held
    // at 0 in place of going negative.
    lines << QStringLiteral("Free virtual memory: %1 bytes")
                 .arg(Thousands(std::max<qint64>(0, commitLimit - m.value(QStringLiteral("Committed_AS")))));
}

QString EnvironmentLine(const QString& entry)
{
    // The report is meant to be sent to support: names that look like they hold a secret keep their
    // place, but not their value.
    static const QRegularExpression secret(QStringLiteral("TOKEN|SECRET|PASS|KEY|CREDENTIAL|AUTH|COOKIE|SESSION"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The search starts at position 1 so a leading "=" belongs to the name: "=C:=C:\" gives the
    // name "=C:". An entry with no "=" is all name.
    const int equals = static_cast<int>(entry.indexOf('=', 1));  // a name may begin with "="
    const QString name = equals < 0 ? entry : entry.left(equals);
    // Only the name is tested; a secret word inside the value leaves the entry as it is, and a
    // matching name is hidden even when its value is empty.
    return secret.match(name).hasMatch() ? name + QStringLiteral("=<hidden>") : entry;
}

void AddEnvironmentInfo(QStringList& lines)
{
    lines << QStringLiteral("Environment Information:");
    // Entries appear in the environment's own order, one line each, after the section's heading.
    for (char** entry = environ; entry && *entry; ++entry)
        lines << EnvironmentLine(QString::fromLocal8Bit(*entry));
}

QString DriveTypeName(DriveType type)
{
    switch (type) {
    case DriveType::NoRootDir:
        return QStringLiteral("Invalid Root Path");
    case DriveType::Removable:
        return QStringLiteral("Removable Drive");
    case DriveType::Fixed:
        return QStringLiteral("Fixed Drive");
    case DriveType::Remote:
        return QStringLiteral("Remote Network Drive");
    case DriveType::CdRom:
        return QStringLiteral("CD-ROM Drive");
    case DriveType::RamDisk:
        return QStringLiteral("RAM Disk");
    default:
        return QStringLiteral("Unknown Drive Type");
    }
}

// The checks run in order, so a filesystem type decides before the device does: an iso9660 mount
// on /dev/sr0 is a CD-ROM without asking isRemovable.
std::optional<DriveType> DriveTypeOfMount(const QString& fsType, const QString& device, const std::function<bool()>& isRemovable)
{
    static const QStringList remote = {QStringLiteral("nfs"),  QStringLiteral("nfs4"),  QStringLiteral("cifs"),
                                       QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
                                       QStringLiteral("9p")};
    if (remote.contains(fsType))
        return DriveType::Remote;
    if (fsType == QLatin1String("tmpfs") || fsType == QLatin1String("ramfs"))
        return DriveType::RamDisk;
    if (fsType == QLatin1String("iso9660") || fsType == QLatin1String("udf"))
        return DriveType::CdRom;
    if (fsType == QLatin1String("overlay") || fsType == QLatin1String("zfs"))
        return DriveType::Fixed;  // no block device of their own
    // Only a source under /dev/ gets the probe; "tmpfs", "server:/export" or a name like
    // "systemd-1" never does.
    if (device.startsWith(QLatin1String("/dev/")))
        return isRemovable() ? DriveType::Removable : DriveType::Fixed;
    return std::nullopt;  // proc, sysfs, cgroup and the other kernel filesystems
}

// The mounted filesystems that hold files, by mount point; only fixed ones are asked for their size.
void AddDriveInfo(QStringList& lines)
{
    lines << QStringLiteral("Drive Information:");
    // Keyed by mount point, so the lines come out sorted by path, and a point mounted more than
    // once keeps the type of its last entry in the table.
    QMap<QString, DriveType> drives;
    if (FILE* mounts = ::setmntent("/proc/self/mounts", "r")) {
        while (const mntent* m = ::getmntent(mounts)) {
            const QString device = QFile::decodeName(m->mnt_fsname);
            if (const auto type = DriveTypeOfMount(QString::fromLatin1(m->mnt_type), device, [&device] { return IsRemovable(device); }))
                drives[QFile::decodeName(m->mnt_dir)] = *type;
        }
        ::endmntent(mounts);
    }
    for (auto it = drives.cbegin(); it != drives.cend(); ++it) {
        if (it.value() != DriveType::Fixed) {
            lines << QStringLiteral("%1, %2").arg(it.key(), DriveTypeName(it.value()));
            continue;
        }
        struct statvfs fs {};
        const bool known = ::statvfs(QFile::encodeName(it.key()).constData(), &fs) == 0;
        // f_frsize is the unit of the block counts; f_bavail counts what an unprivileged user may
        // still use, not the blocks kept back for root. A failing statvfs prints -1 for both.
        const qint64 total = known ? static_cast<qint64>(fs.f_blocks) * static_cast<qint64>(fs.f_frsize) : -1;
        const qint64 free = known ? static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize) : -1;
        lines << QStringLiteral("%1, %2, Total Disk Spaces: %3 bytes, Free Disk Spaces: %4 bytes.")
                     .arg(it.key(), DriveTypeName(it.value()), Thousands(total), Thousands(free));
    }
}

void AddSystemInfo(QStringList& lines)
{
    // The version lines come first with no separator above them; each following section is
    // preceded by one.
    AddVersionInfo(ProgramFilePath(), lines);
    for (void (*section)(QStringList&) : {AddOSInfo, AddDirectoryInfo, AddMemoryInfo, AddEnvironmentInfo, AddDriveInfo}) {
        lines << kSeparatorLine;
        section(lines);
    }
    lines << kSeparatorLine << QStringLiteral("End of System Information") << kSeparatorLine;
}

}  // namespace mendo
