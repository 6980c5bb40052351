// Drops of files onto the source-file box.
#include "controls/DragEdit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace mendo {
namespace {

// The first dropped local file, or empty.
QString FirstFile(const QMimeData* data)
{
    // Only URLs that name local files count, so a drop of web links alone gives an empty result.
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                return url.toLocalFile();
    return {};
}

}  // namespace

TDragEdit::TDragEdit(QWidget* parent) : QLineEdit(parent)
{
    // Drops stay off until the owner calls DragAccept(true).
    setAcceptDrops(false);
}

void TDragEdit::DragAccept(bool accept)
{
    setAcceptDrops(accept);
}

void TDragEdit::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering and moving are accepted only while a local file is on offer; anything else gets the
    // line edit's own handling.
    if (!FirstFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QLineEdit::dragEnterEvent(event);
}

void TDragEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!FirstFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QLineEdit::dragMoveEvent(event);
}

void TDragEdit::dropEvent(QDropEvent* event)
{
    const QString file = FirstFile(event->mimeData());
    // Without a local file the drop goes to QLineEdit, which handles dropped text itself.
    if (file.isEmpty()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // The drop is taken even without a handler, and the base class never sees it, so the box's
    // text stays as it was.
    event->acceptProposedAction();
    if (OnDropFile)
        OnDropFile(this, file);
}

}  // namespace mendo
