// Closes the result dialog of a repair once it is open, for the tools that drive the window unattended.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

#include "MsgFrm.h"

// Runs `act` on the result dialog as soon as it is shown, then closes it.
inline void OnResultDialog(std::function<void(kestrune::TMsgForm*)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<kestrune::TMsgForm*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
            dialog->reject();
        }
    });
    poll->start(20);
}
