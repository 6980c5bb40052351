// The save-log dialog: the save dialog with "Include S&ystem Information", whose choice lasts for the run.
#pragma once

#include <QString>

#include "controls/FileDialog.h"

class QWidget;

namespace mendo {

class TSaveLogDialog {
public:
    // Asks for the file; true when the user chose one, which FileName() then holds. The check box
    // is ticked at the first use; the user's choice stays for later uses by this object, never stored.
    bool Execute(QWidget* parent);
    QString FileName() const { return FFileName; }

    bool IncludeSysInfo() const { return FIncludeSysInfo; }
    void SetIncludeSysInfo(bool include) { FIncludeSysInfo = include; }

    // The check box's caption and hint stay in English whatever the interface language.
    static FileDialog::Option SysInfoOption();

private:
    bool FIncludeSysInfo = true;
    QString FFileName;
    FileDialogPlace FPlace;
};

}  // namespace mendo
