// The save-log dialog on the file-dialog wrapper.
#include "dialogs/SaveLogDlg.h"

#include "text/MendoStrings.h"

namespace mendo {

FileDialog::Option TSaveLogDialog::SysInfoOption()
{
    return {QStringLiteral("Include S&ystem Information"), QStringLiteral("Include system information in the log file")};
}

bool TSaveLogDialog::Execute(QWidget* parent)
{
    // No title: the dialog's own. The filter's first mask gives a typed name the extension "log".
    FFileName = FileDialog::SaveFileName(parent, QString(), SSaveLogFilter, FPlace, SysInfoOption(), FIncludeSysInfo);
    return !FFileName.isEmpty();
}

}  // namespace mendo
