// Which files the batch list holds: a file is listed once, whatever the spelling of its name.
#pragma once

#include <QString>
#include <unordered_map>
#include <unordered_set>

#include "FileIdentity.h"

class QTreeWidgetItem;

namespace mendo {

using FileSet = std::unordered_set<kestrune::FileIdentity, kestrune::FileIdentityHash>;

// Files are told apart by device and inode where they exist, else by their cleaned absolute path,
// so two names differing only in case stay two files, and a link or ".." leads to the file it names.
// Looking up is constant time, so adding thousands of search results stays quick.
class TBatchListIndex {
public:
    static kestrune::FileIdentity IdentityOf(const QString& path);

    bool Contains(const kestrune::FileIdentity& file) const { return m_files.count(file) != 0; }
    void Insert(const QTreeWidgetItem* item, const kestrune::FileIdentity& file);
    void Remove(const QTreeWidgetItem* item);
    void Clear();

private:
    FileSet m_files;
    // What each item was when it was added: the file it names may change or go later.
    std::unordered_map<const QTreeWidgetItem*, kestrune::FileIdentity> m_items;
};

}  // namespace mendo
