// The file walk of a search, on a thread of its own: a hung mount or a huge tree never stops the window.
#pragma once

#include <QStringList>
#include <QThread>
#include <atomic>

#include "search/FoundFile.h"
#include "search/SearchCriteria.h"

namespace mendo {

// Walks the criteria's folders and reports matching files in batches. Directory symlinks are never
// followed, kernel filesystems (/proc, /sys, /dev...) never entered, and a folder reached twice (roots
// that overlap, bind mounts) is walked once. Reports arrive in this order: batches and folder names
// while the walk runs, then QThread::finished.
class TFileWalker : public QThread {
    Q_OBJECT
public:
    // kernelFolders: folders never entered, as KernelFolders gives them.
    TFileWalker(TSearchCriteria criteria, QStringList kernelFolders, QObject* parent = nullptr);
    ~TFileWalker() override;

    // Asks the walk to end at its next file; safe from any thread.
    void Cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return m_cancel.load(std::memory_order_relaxed); }

    // How long the walk gathers files before it hands them over, and at most how many.
    static constexpr int kBatchMs = 100;
    static constexpr int kBatchSize = 500;

signals:
    void Found(const mendo::TFoundFiles& files);
    // The folder being searched, at most once per batch interval.
    void DirChange(const QString& folder);

protected:
    void run() override;

private:
    class Walk;

    const TSearchCriteria m_criteria;
    const QStringList m_kernelFolders;
    std::atomic<bool> m_cancel{false};
};

}  // namespace mendo
