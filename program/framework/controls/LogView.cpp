// Log lines gathered and handed to the view in batches, so showing them costs little per line.
#include "controls/LogView.h"

#include <QStyledItemDelegate>

#include "CountLine.h"
#include "controls/LineDirection.h"

namespace mendo {
namespace {

// Every line stands on the window's starting side and runs in its own direction, so an English line (a text without
// a translation) keeps its order in a right-to-left window.
class LineDirectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The window's direction is kept before the option takes the line's own direction.
        const Qt::LayoutDirection window = option->direction;
        option->direction = LineDirection(option->text, window);
        // AlignAbsolute makes Left and Right literal sides instead of mirroring them with the
        // line's direction, so an English line still starts at the right edge of a right-to-left
        // window.
        option->displayAlignment = Qt::AlignAbsolute | Qt::AlignVCenter | (window == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
};

}  // namespace

class TLogView::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: only the invalid root index has rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(lines.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lines.size())
            return {};
        return lines[index.row()];
    }
    void Append(const QStringList& more)
    {
        beginInsertRows({}, static_cast<int>(lines.size()), static_cast<int>(lines.size() + more.size() - 1));
        lines += more;
        endInsertRows();
    }
    void ReplaceLast(const QString& line)
    {
        // Requires a non-empty list; AppendCountLine calls this only after a count line has
        // already been flushed.
        lines.last() = line;
        const QModelIndex last = index(static_cast<int>(lines.size() - 1));
        emit dataChanged(last, last, {Qt::DisplayRole});
    }
    void Clear()
    {
        beginResetModel();
        lines.clear();
        endResetModel();
    }

    QStringList lines;
};

TLogView::TLogView(QWidget* parent) : QListView(parent), m_model(new Model(this))
{
    setModel(m_model);
    setItemDelegate(new LineDirectionDelegate(this));
    // Uniform sizes spare the view from measuring every row, which keeps long logs cheap.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A single-shot 30 ms timer: the first line of a burst starts it and later lines join the same
    // batch, so each batch costs one insert and one scroll.
    m_flush.setInterval(30);
    m_flush.setSingleShot(true);
    connect(&m_flush, &QTimer::timeout, this, &TLogView::Flush);
}

void TLogView::AppendLine(const QString& line)
{
    // A plain line ends a run of count lines, so the next count line is appended instead of
    // replacing one.
    m_lastIsCount = false;
    m_pending << line;
    if (!m_flush.isActive())
        m_flush.start();
}

void TLogView::AppendCountLine(const QString& line)
{
    // Views the QString's UTF-16 data as a std::u16string_view, the form SameCountLine takes.
    const auto view = [](const QString& text) { return std::u16string_view(QStringView(text).utf16(), text.size()); };
    const auto sameCount = [&](const QString& last) { return kestrune::SameCountLine(view(last), view(line)); };
    // A count line matching the previous count line overwrites it: in the batch while it is still
    // pending, otherwise in the model row. Any other line is appended.
    if (m_lastIsCount && !m_pending.isEmpty() && sameCount(m_pending.last()))
        m_pending.last() = line;
    else if (m_lastIsCount && m_pending.isEmpty() && sameCount(m_model->lines.last()))
        m_model->ReplaceLast(line);
    else
        AppendLine(line);
    // Set after AppendLine, which clears the flag.
    m_lastIsCount = true;
}

void TLogView::Flush()
{
    // The timer can still fire after Clear has emptied the batch.
    if (m_pending.isEmpty())
        return;
    m_model->Append(m_pending);
    m_pending.clear();
    scrollToBottom();
}

void TLogView::Clear()
{
    m_lastIsCount = false;
    // A running timer still fires after this; Flush then finds nothing to add.
    m_pending.clear();
    m_model->Clear();
}

QStringList TLogView::Lines() const
{
    // Includes lines still waiting for the timer, so callers get the whole log.
    return m_model->lines + m_pending;
}

}  // namespace mendo
