// The repair log view: lines only ever appended, cheap enough for a line per 4096 bytes repaired.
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
    void Clear();
    // Every line, pending ones included.
    QStringList Lines() const;

private:
    class Model;
    void Flush();

    Model* m_model;
    QStringList m_pending;  // appended since the last flush into the model
    QTimer m_flush;
};

}  // namespace mendo
