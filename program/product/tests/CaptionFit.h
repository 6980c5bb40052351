// Whether a button's caption fits it: the width the caption takes and the width the control leaves it.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QStyleOptionButton>

// The width a caption takes on screen: its text without the accelerator marks, in the font it is drawn with.
// A selected tab may be drawn in bold.
inline int CaptionWidth(const QAbstractButton* button)
{
    QFont font = button->font();
    if (qobject_cast<const QPushButton*>(button) && button->isChecked())
        font.setBold(true);
    return QFontMetrics(font).size(Qt::TextShowMnemonic, button->text()).width();
}

// The width the control leaves its caption, in its present state.
inline int CaptionRoom(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (qobject_cast<const QCheckBox*>(button))
        return button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}
