// Reads /proc/self/mountinfo and tells the kernel's own filesystems apart from those holding files.
#include "search/Mounts.h"

#include <QFile>
#include <QSet>
#include <linux/magic.h>

namespace mendo {
namespace {

// Mount points escape blanks, tabs, new lines and backslashes as \ooo.
QString Unescape(const QString& field)
{
    // Builds the result character by character, copying everything except a recognised escape,
    // which it replaces by the one character it stands for.
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool ok = false;
        // A backslash followed by three octal digits, such as "\040", gives the code 32, a blank;
        // if the next characters do not read as an octal number, ok stays false and the backslash
        // is copied as it is.
        const int code = field[i] == '\\' ? field.mid(i + 1, 3).toInt(&ok, 8) : 0;
        // The bound check requires all three digits to lie inside the field, so a short "\04" at
        // the field's end is copied literally; after decoding, i skips the three digits.
        if (ok && i + 3 < field.size()) {
            text += QChar(code);
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

}  // namespace

QList<TMountEntry> ParseMountInfo(const QString& text)
{
    QList<TMountEntry> mounts;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        // The number of optional fields varies, so the separator is searched for from index 6,
        // past the six fixed fields; a mount point that is a lone "-" therefore is never mistaken
        // for it.
        const qsizetype dash = fields.indexOf(QStringLiteral("-"), 6);
        // A line without the separator, or without both type and source after it, is left out.
        if (dash < 0 || dash + 2 >= fields.size())
            continue;
        // The device and the type are taken as written; root, mount point and source have their
        // escapes undone.
        mounts.push_back({fields[2], Unescape(fields[3]), Unescape(fields[4]), fields[dash + 1], Unescape(fields[dash + 2])});
    }
    return mounts;
}

QList<TMountEntry> ReadMountTable()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // A proc file reports no size: read it to its end.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // When the file cannot be opened, the result is an empty list, and KernelFolders then gives
    // only its three fixed folders.
    return ParseMountInfo(QString::fromUtf8(file.readAll()));
}

bool IsKernelFileSystem(const QString& fsType)
{
    static const QSet<QString> kKernel = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),    QStringLiteral("devtmpfs"),   QStringLiteral("devpts"),
        QStringLiteral("cgroup"),     QStringLiteral("cgroup2"),  QStringLiteral("debugfs"),    QStringLiteral("tracefs"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"),   QStringLiteral("bpf"),        QStringLiteral("configfs"),
        QStringLiteral("fusectl"),    QStringLiteral("mqueue"),   QStringLiteral("hugetlbfs"),  QStringLiteral("binfmt_misc"),
        QStringLiteral("selinuxfs"),  QStringLiteral("efivarfs"), QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs")};
    // Compared by exact name against the type column of the table.
    return kKernel.contains(fsType);
}

bool IsKernelFileSystemMagic(long magic)
{
    static const QSet<long> kKernel = {PROC_SUPER_MAGIC,        SYSFS_MAGIC,   DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC,
                                       CGROUP2_SUPER_MAGIC,     DEBUGFS_MAGIC, TRACEFS_MAGIC,      SECURITYFS_MAGIC,
                                       PSTOREFS_MAGIC,          BPF_FS_MAGIC,  BINFMTFS_MAGIC,     SELINUX_MAGIC,
                                       EFIVARFS_MAGIC,          NSFS_MAGIC,    HUGETLBFS_MAGIC,    0x62656570 /* configfs */,
                                       0x19800202 /* mqueue */, 0x65735543 /* fusectl */};
    // Used during the walk on a directory's statfs type, which covers mounts reached by path
    // whether or not the table listed them.
    return kKernel.contains(magic);
}

QStringList KernelFolders(const QList<TMountEntry>& mounts)
{
    // /proc, /sys and /dev are listed even when the table is empty or shows them under another
    // type; each kernel mount point is added once.
    QStringList folders = {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")};
    for (const TMountEntry& mount : mounts)
        if (IsKernelFileSystem(mount.fsType) && !folders.contains(mount.mountPoint))
            folders << mount.mountPoint;
    return folders;
}

}  // namespace mendo
