// The source-file box: an edit box that takes a file dropped from the file manager.
#pragma once

#include <QLineEdit>
#include <functional>

namespace mendo {

class TDragEdit : public QLineEdit {
    Q_OBJECT
public:
    using TDropEvent = std::function<void(QObject* sender, const QString& file)>;

    explicit TDragEdit(QWidget* parent = nullptr);

    // Called with the full path of the first file of a drop; a drop without a handler changes nothing.
    TDropEvent OnDropFile;

    // Whether the box takes dropped files at all.
    void DragAccept(bool accept);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace mendo
