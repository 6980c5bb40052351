// Fills the results list from the walk's batches and reads back the selection.
#include "search/SearchResults.h"

#include <QTreeWidget>

namespace mendo {
namespace {

// A row that keeps its file and puts it into words only when the list shows it: a search lists
// thousands of rows, of which the window shows a few dozen.
class TResultRow : public QTreeWidgetItem {
public:
    TResultRow(const TFoundFile& file, std::shared_ptr<const TFileTimeText> timeText) : m_file(file), m_timeText(std::move(timeText)) {}

    QVariant data(int column, int role) const override
    {
        if (role == Qt::TextAlignmentRole && column == colSize)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return QTreeWidgetItem::data(column, role);
        switch (column) {
        case colFileName:
            return m_file.fileName;
        case colDirectory:
            return m_file.directory;
        case colSize:
            return QString::number(m_file.size);
        case colCreated:
            return m_timeText->Text(m_file.created);
        case colLastAccessed:
            return m_timeText->Text(m_file.lastAccess);
        case colLastModified:
            return m_timeText->Text(m_file.lastModified);
        default:
            return QTreeWidgetItem::data(column, role);
        }
    }

private:
    const TFoundFile m_file;
    const std::shared_ptr<const TFileTimeText> m_timeText;
};

}  // namespace

QString JoinPath(const QString& folder, const QString& fileName)
{
    return folder.endsWith('/') ? folder + fileName : folder + '/' + fileName;
}

void TSearchResults::Clear()
{
    m_list->clear();
    m_paths.clear();
    m_timeText = std::make_shared<const TFileTimeText>();
}

int TSearchResults::Add(const TFoundFiles& files)
{
    QList<QTreeWidgetItem*> rows;
    for (const TFoundFile& file : files) {
        const QString path = JoinPath(file.directory, file.fileName);
        if (m_paths.contains(path))
            continue;
        m_paths.insert(path);
        rows << new TResultRow(file, m_timeText);
    }
    m_list->addTopLevelItems(rows);
    return Count();
}

int TSearchResults::Count() const
{
    return m_list->topLevelItemCount();
}

QStringList TSearchResults::SelectedPaths() const
{
    QStringList paths;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* row = m_list->topLevelItem(i); row->isSelected())
            paths << JoinPath(row->text(colDirectory), row->text(colFileName));
    return paths;
}

}  // namespace mendo
