// The program's application object: an error that escapes any event handler is shown, and the program goes on.
#pragma once

#include <QApplication>

namespace mendo {

class TMendoApplication : public QApplication {
public:
    TMendoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace mendo
