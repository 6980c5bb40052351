// The results list of the search window: one row per found file, each path once, and what is selected.
#pragma once

#include <QSet>
#include <QStringList>
#include <memory>

#include "search/FileTimeText.h"
#include "search/FoundFile.h"

class QTreeWidget;

namespace mendo {

// The columns of a row; the file name is the item's caption, the folder its first sub-item.
enum TResultColumn { colFileName, colDirectory, colSize, colCreated, colLastAccessed, colLastModified, kResultColumns };

class TSearchResults {
public:
    explicit TSearchResults(QTreeWidget* list) : m_list(list) {}

    void Clear();
    // Adds a row for each file whose path is not listed yet; returns the number of rows.
    int Add(const TFoundFiles& files);
    int Count() const;
    // Folder, delimiter and name of every selected row, in the order of the list.
    QStringList SelectedPaths() const;

private:
    QTreeWidget* m_list;
    QSet<QString> m_paths;                            // exact paths: two files that differ in case are two files
    std::shared_ptr<const TFileTimeText> m_timeText;  // shared by the rows of one search
};

// A folder and a file name joined by one delimiter.
QString JoinPath(const QString& folder, const QString& fileName);

}  // namespace mendo
