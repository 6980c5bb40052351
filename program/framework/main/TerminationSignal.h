// The system's request to end the program (SIGTERM, SIGINT, SIGHUP), delivered as a Qt signal on the window's thread.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace mendo {

// While it exists, the three signals no longer kill the process at once: they arrive as Received(),
// so a repair can be stopped and its temporary file removed before the program ends. One object at a time.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    TerminationSignal();
    ~TerminationSignal() override;

signals:
    void Received();

private:
    void Drain();

    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace mendo
