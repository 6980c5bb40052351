// The link label's look (hand cursor, underline, the skin's link colour) and its click.
#include "controls/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace mendo {

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets Tab reach the label, so Enter or Space can activate it.
    setFocusPolicy(Qt::StrongFocus);
    setProperty("skinElement", QStringLiteral("link"));
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms a click; any other press disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and a left release inside the label, so moving the pointer off
    // before releasing cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted only after the base handler has run and m_pressed is cleared.
    if (click)
        emit Clicked();
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    // The activation keys are consumed and never reach QLabel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit Clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace mendo
