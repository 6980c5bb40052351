// Errors escaping event handlers end in an error box instead of ending the program.
#include "main/MendoApplication.h"

#include <exception>

#include "controls/SkinMessageBox.h"

namespace mendo {

TMendoApplication::TMendoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TMendoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        SkinMessageBox(activeWindow()).Error(QString::fromUtf8(error.what()));
    } catch (...) {
        SkinMessageBox(activeWindow()).Error(QStringLiteral("Unknown error."));
    }
    return false;
}

}  // namespace mendo
