// The batch list's set of listed files.
#include "main/BatchListIndex.h"

#include <QFile>

namespace mendo {

kestrune::FileIdentity TBatchListIndex::IdentityOf(const QString& path)
{
    return kestrune::FileIdentity::Of(QFile::encodeName(path).toStdString());
}

void TBatchListIndex::Insert(const QTreeWidgetItem* item, const kestrune::FileIdentity& file)
{
    m_files.insert(file);
    // Each container keeps one entry per key: inserting the same file or item again leaves the
    // first entry in place.
    m_items.emplace(item, file);
}

void TBatchListIndex::Remove(const QTreeWidgetItem* item)
{
    const auto found = m_items.find(item);
    if (found == m_items.end())
        return;
    // The identity stored at insertion is erased rather than one worked out again from the path,
    // since the file may since have been renamed or deleted.
    m_files.erase(found->second);
    m_items.erase(found);
}

void TBatchListIndex::Clear()
{
    m_files.clear();
    m_items.clear();
}

}  // namespace mendo
