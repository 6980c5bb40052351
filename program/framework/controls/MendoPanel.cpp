// Painting of the panel.
#include "controls/MendoPanel.h"

#include <QPainter>

namespace mendo {

TMendoPanel::TMendoPanel(QWidget* parent) : QFrame(parent)
{
    // The built-in background fill stays off, so a transparent panel leaves what its parent
    // painted untouched.
    setAutoFillBackground(false);  // the panel paints its colour itself, or nothing when transparent
}

void TMendoPanel::SetTransparent(bool transparent)
{
    // Setting the current value again returns before any repaint.
    if (transparent == FTransparent)
        return;
    FTransparent = transparent;
    // Only an opaque panel tells Qt it covers all its pixels, so that Qt may skip painting what
    // lies behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
    // Direct children are repainted too, because what shows behind them changes with the panel's
    // fill.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->update();
}

void TMendoPanel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TMendoPanel::SetAlignment(Qt::Alignment alignment)
{
    // Only the horizontal bits are kept, because paintEvent always adds vertical centring itself.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TMendoPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!FTransparent)
        painter.fillRect(contentsRect(), palette().color(backgroundRole()));
    // This painter ends before QFrame draws the bevels with its own painter, since a widget can
    // have only one active painter at a time. It begins again for the caption.
    painter.end();
    QFrame::paintEvent(event);  // the bevels
    if (m_caption.isEmpty())
        return;
    painter.begin(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect band = contentsRect();
    const int flags = static_cast<int>(m_alignment) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs;
    // In a right-to-left layout the caption is laid out right to left, whatever its letters.
    painter.drawText(band, layoutDirection() == Qt::RightToLeft ? flags | Qt::TextForceRightToLeft : flags, m_caption);
}

}  // namespace mendo
