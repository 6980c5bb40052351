// Fills the results list from the walk's batches and reads back the selection.
#include "search/SearchResults.h"

#include <QDateTime>
#include <QLocale>
#include <QTreeWidget>

namespace mendo {

QString JoinPath(const QString& folder, const QString& fileName)
{
    return folder.endsWith('/') ? folder + fileName : folder + '/' + fileName;
}

QString TSearchResults::TimeText(const QDateTime& time)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(time.date(), QLocale::ShortFormat);
    return time.time() == QTime(0, 0) ? date : date + ' ' + locale.toString(time.time(), QLocale::LongFormat);
}

void TSearchResults::Clear()
{
    m_list->clear();
    m_paths.clear();
}

int TSearchResults::Add(const TFoundFiles& files)
{
    QList<QTreeWidgetItem*> rows;
    for (const TFoundFile& file : files) {
        const QString path = JoinPath(file.directory, file.fileName);
        if (m_paths.contains(path))
            continue;
        m_paths.insert(path);
        auto* row = new QTreeWidgetItem;
        row->setText(colFileName, file.fileName);
        row->setText(colDirectory, file.directory);
        row->setText(colSize, QString::number(file.size));
        row->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);
        row->setText(colCreated, TimeText(file.created));
        row->setText(colLastAccessed, TimeText(file.lastAccess));
        row->setText(colLastModified, TimeText(file.lastModified));
        rows << row;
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
