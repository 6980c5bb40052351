// Saving the repair log from either page: the log alone, or with the system and setting report ahead of it.
#include <QPushButton>

#include "MendoUtils.h"
#include "dialogs/LogFile.h"
#include "dialogs/MendoInfo.h"
#include "main/MendoMain.h"
#include "text/MendoStrings.h"

namespace mendo {

// One log view serves both pages, and so does one handler.
void TMendoMainForm::ConnectLogSaving()
{
    connect(btnSaveLog, &QPushButton::clicked, this, &TMendoMainForm::btnSaveLogClick);
    connect(btnBatchSaveLog, &QPushButton::clicked, this, &TMendoMainForm::btnSaveLogClick);
}

void TMendoMainForm::btnSaveLogClick()
{
    if (!SaveLogDialog.Execute(this))
        return;
    QStringList lines;
    if (SaveLogDialog.IncludeSysInfo())
        BuildFullLog(lines);
    else
        lines = LogLines();
    QString reason;
    if (!WriteLogFile(SaveLogDialog.FileName(), lines, reason))
        bsSkinMessage.Error(FormatText(SSaveLogFileError, {SaveLogDialog.FileName(), reason}));
}

void TMendoMainForm::BuildFullLog(QStringList& lines)
{
    lines << kSeparatorLine << SInfoSectionTitle << kSeparatorLine;
    AddSystemInfo(lines);
    AddSettingInfo(lines);
    lines << QString() << QString() << kSeparatorLine << SLogSectionTitle << kSeparatorLine << LogLines() << kSeparatorLine;
}

}  // namespace mendo
