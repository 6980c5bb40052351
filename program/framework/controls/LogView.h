// The repair log view: lines appended (a running count updated in place), cheap enough for a line per 4096 bytes repaired.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <QTimer>

namespace mendo {

class TLogView : public QListView {
    Q_OBJECT
public:
    explicit TLogView(QWidget* parent = nullptr);

    // Appends a line; the view shows it, scrolled into view, within a few milliseconds.
    void AppendLine(const QString& line);
    // Appends a line, or replaces the last one when it says the same but for its numbers: the engine's
    // running byte count stays one row, so a repair of any size keeps the log small.
    void AppendCountLine(const QString& line);
    void Clear();
    // Every line, pending ones included.
    QStringList Lines() const;

private:
    class Model;
    void Flush();

    Model* m_model;
    QStringList m_pending;       // appended since the last flush into the model
    bool m_lastIsCount = false;  // only a count line is ever replaced
    QTimer m_flush;
};

}  // namespace mendo
