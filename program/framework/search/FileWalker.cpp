// The walk itself: directories read with the system's calls, names matched before anything is stat'ed.
#include "search/FileWalker.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <vector>

#include "search/Mounts.h"

namespace mendo {
namespace {

struct DirId {
    dev_t dev;
    ino_t ino;
    bool operator==(const DirId&) const = default;
};

struct DirIdHash {
    size_t operator()(const DirId& id) const { return std::hash<ino_t>()(id.ino) * 31 + std::hash<dev_t>()(id.dev); }
};

qint64 Milliseconds(const struct statx_timestamp& time)
{
    return time.tv_sec * 1000 + time.tv_nsec / 1000000;
}

std::string Join(const std::string& folder, const char* name)
{
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

}  // namespace

// One run of the walk: its state lives as long as run().
class TFileWalker::Walk {
public:
    Walk(TFileWalker& owner) : m_owner(owner), m_matcher(owner.m_criteria.fileMasks)
    {
        for (const QString& folder : owner.m_kernelFolders)
            m_skipped.insert(QFile::encodeName(folder).toStdString());
        m_sinceBatch.start();
    }

    void Root(const QString& root)
    {
        // A folder the user named is entered even when it is a link; below it, links are not followed.
        std::vector<std::pair<std::string, dev_t>> pending{{QFile::encodeName(root).toStdString(), 0}};
        bool first = true;
        while (!pending.empty() && !m_owner.IsCancelled()) {
            auto [folder, parentDev] = std::move(pending.back());
            pending.pop_back();
            const size_t before = pending.size();
            Folder(folder, parentDev, first ? 0 : O_NOFOLLOW, pending);
            first = false;
            // Subfolders in the order the directory lists them.
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(before), pending.end());
        }
    }

    void Flush()
    {
        if (!m_batch.isEmpty())
            emit m_owner.Found(std::exchange(m_batch, {}));
        m_sinceBatch.restart();
    }

private:
    void Folder(const std::string& folder, dev_t parentDev, int noFollow, std::vector<std::pair<std::string, dev_t>>& pending)
    {
        if (m_skipped.count(folder))
            return;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow);
        if (fd < 0)
            return;
        struct stat info {};
        struct statfs fs {};
        // Each directory once, however it was reached; a mount point is checked for a kernel filesystem.
        if (::fstat(fd, &info) != 0 || !m_visited.insert({info.st_dev, info.st_ino}).second ||
            (info.st_dev != parentDev && (::fstatfs(fd, &fs) != 0 || IsKernelFileSystemMagic(static_cast<long>(fs.f_type))))) {
            ::close(fd);
            return;
        }
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        if (m_sinceBatch.elapsed() >= kBatchMs) {
            emit m_owner.DirChange(QFile::decodeName(folder.c_str()));
            Flush();
        }
        const bool recurse = m_owner.m_criteria.recurseSubDirs;
        m_folderName.clear();  // decoded once a folder, when its first file is found
        while (const dirent* entry = ::readdir(dir)) {
            if (m_owner.IsCancelled())
                break;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat link {};
                if (::fstatat(fd, name, &link, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(link.st_mode) ? DT_DIR : S_ISLNK(link.st_mode) ? DT_LNK : S_ISREG(link.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                if (recurse)
                    pending.emplace_back(Join(folder, name), info.st_dev);
            } else if ((type == DT_REG || type == DT_LNK) && m_matcher.Matches(name)) {
                File(fd, folder, name, type == DT_LNK);
            }
        }
        ::closedir(dir);
    }

    // A file whose name matched: a regular file, or a link to one, that meets the criteria.
    void File(int dirFd, const std::string& folder, const char* name, bool isLink)
    {
        struct statx info {};
        if (::statx(dirFd, name, isLink ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0 || !S_ISREG(info.stx_mode))
            return;
        TFoundFile file;
        if (m_folderName.isEmpty())
            m_folderName = QFile::decodeName(folder.c_str());
        file.directory = m_folderName;
        file.fileName = QFile::decodeName(name);
        file.size = static_cast<qint64>(info.stx_size);
        file.readOnly = (info.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        file.lastModified = Milliseconds(info.stx_mtime);
        file.lastAccess = Milliseconds(info.stx_atime);
        // Where the filesystem keeps no birth time, the modification time stands in, in the list and the filter alike.
        file.created = (info.stx_mask & STATX_BTIME) ? Milliseconds(info.stx_btime) : file.lastModified;
        if (!MeetsCriteria(m_owner.m_criteria, file))
            return;
        m_batch.push_back(std::move(file));
        if (m_batch.size() >= kBatchSize || m_sinceBatch.elapsed() >= kBatchMs)
            Flush();
    }

    TFileWalker& m_owner;
    const TNameMatcher m_matcher;
    std::unordered_set<std::string> m_skipped;
    std::unordered_set<DirId, DirIdHash> m_visited;
    TFoundFiles m_batch;
    QString m_folderName;
    QElapsedTimer m_sinceBatch;
};

TFileWalker::TFileWalker(TSearchCriteria criteria, QStringList kernelFolders, QObject* parent)
    : QThread(parent), m_criteria(std::move(criteria)), m_kernelFolders(std::move(kernelFolders))
{
}

TFileWalker::~TFileWalker()
{
    Cancel();
    wait();
}

void TFileWalker::run()
{
    Walk walk(*this);
    for (const QString& root : m_criteria.dirs) {
        if (IsCancelled())
            break;
        walk.Root(root);
    }
    walk.Flush();
}

}  // namespace mendo
