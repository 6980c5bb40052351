// The single-file repair workflow of the main window: checks, confirmations, the run, its log and result.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <atomic>
#include <stdexcept>

#include "MendoUtils.h"
#include "controls/DragEdit.h"
#include "controls/LogView.h"
#include "main/FileChecks.h"
#include "main/MendoMain.h"
#include "text/MendoStrings.h"

namespace mendo {

void TMendoMainForm::SetRunLook(QPushButton* button, bool running)
{
    // The start button's two looks are two skin elements of the style sheet.
    button->setProperty("skinElement", QString::fromLatin1(running ? "stopbutton" : "startbutton"));
    button->style()->unpolish(button);
    button->style()->polish(button);
}

QString TMendoMainForm::ElapsedText(const QString& pattern, const QDateTime& start, const QDateTime& now)
{
    return FormatElapsedTime(pattern, static_cast<double>(start.msecsTo(now)) / 86400000.0);
}

QStringList TMendoMainForm::LogLines() const
{
    return txtRepairLog->Lines();
}

void TMendoMainForm::AppendLog(const QString& line)
{
    txtRepairLog->AppendLine(line);
}

void TMendoMainForm::AppendCountLog(const QString& line)
{
    txtRepairLog->AppendCountLine(line);
}

void TMendoMainForm::txtSrcFileChange(const QString& text)
{
    if (!text.isEmpty())
        txtDstFile->setText(GetDefaultDstFileName(text));
}

QString TMendoMainForm::ExecuteOpenDialog()
{
    return FileDialog::OpenFileName(this, QString(), SOpenFilter, OpenDialogPlace);
}

void TMendoMainForm::btnSrcMoreClick()
{
    // The source dialog starts where the settings say a source was last chosen, and tells them the next place.
    if (FSetting)
        OpenDialogPlace = {FSetting->OpenDirectory, FSetting->OpenFilterIndex};
    const QString file = ExecuteOpenDialog();
    if (file.isEmpty())
        return;
    if (FSetting) {
        FSetting->OpenDirectory = QFileInfo(file).absolutePath() + '/';
        FSetting->OpenFilterIndex = OpenDialogPlace.filterIndex;
    }
    txtSrcFile->setText(file);
}

void TMendoMainForm::btnDstMoreClick()
{
    if (FSetting)
        SaveDialogPlace.filterIndex = FSetting->SaveFilterIndex;
    const QString file = FileDialog::SaveFileName(this, QString(), SSaveFilter, SaveDialogPlace);
    if (file.isEmpty())
        return;
    if (FSetting)
        FSetting->SaveFilterIndex = SaveDialogPlace.filterIndex;
    txtDstFile->setText(file);
}

void TMendoMainForm::btnRepairClick()
{
    if (FInRepair) {
        if (bsSkinMessage.Confirm(SAbortRepairWarning, SkinMessageBox::Kind::Warning))
            FIsStopping = true;
        return;
    }
    const QString srcText = txtSrcFile->text();
    const QString dstText = txtDstFile->text();
    if (srcText.trimmed().isEmpty()) {
        bsSkinMessage.Inform(SEmptySrcFileError);
        return;
    }
    if (FCheckSrcFileExists && !IsRepairableSource(srcText)) {
        bsSkinMessage.Inform(FormatText(SSrcFileNotExistError, {FileNamePart(srcText)}));
        return;
    }
    if (dstText.trimmed().isEmpty()) {
        bsSkinMessage.Inform(SEmptyDstFileError);
        return;
    }
    // The repair must never take the place of what it repairs, whatever the spelling of the names.
    if (DstIsFile() && IsSameFile(FullPath(srcText), FullPath(dstText))) {
        bsSkinMessage.Error(FormatText(SDstIsSrcError, {FileNamePart(dstText)}));
        return;
    }

    btnRepair->setText(SStopRepairCaption);
    SetRunLook(btnRepair, true);
    btnRepairFiles->setEnabled(false);
    txtRepairLog->Clear();
    EnableInputControls(false);
    BeginRepair(FullPath(srcText), FullPath(dstText));
    // Whatever ends the run, the window goes back to idle; an error is shown after that.
    QString failure;
    try {
        RunSingleRepair(srcText, dstText);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    Restore();
    if (FCloseWhenIdle)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    else if (!failure.isEmpty())
        bsSkinMessage.Error(failure);
}

void TMendoMainForm::Terminate()
{
    FCloseWhenIdle = true;
    CloseSearchForm();
    // Nobody is there to answer: every open dialog ends as if closed (a box, the update check and its download).
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    if (!FInRepair && !FInBatchRepair) {
        close();
        return;
    }
    FIsStopping = FInRepair;
    FIsBatchStopping = FInBatchRepair;
}

void TMendoMainForm::RunSingleRepair(const QString& srcText, const QString& dstText)
{
    if (!ConfirmOutput(dstText))
        return AbortLine(srcText);
    if (!HasEnoughSpaceForDst(srcText, dstText) &&
        !bsSkinMessage.Confirm(FormatText(SFreeSpacesNotEnoughForDstWarning, {DriveOf(FullPath(dstText)), dstText})))
        return AbortLine(srcText);
    if (!IsValidTempDir(txtTempDir->text()) && !EnsureTempDir(txtTempDir->text()))
        return AbortLine(srcText);
    if (!HasEnoughSpaceForTemp(srcText, txtTempDir->text()) &&
        !bsSkinMessage.Confirm(FormatText(SFreeSpacesNotEnoughForTempFileWarning, {DriveOf(FullPath(txtTempDir->text()))})))
        return AbortLine(srcText);

    const bool succeeded = DoRepair(FullPath(srcText), FullPath(dstText)) != 0;
    WriteRepairEndLog();
    const bool stopped = IsStopping();
    bool asMessageBox = true;
    QString text;
    GetResultMessage(srcText, dstText, asMessageBox, text, stopped, succeeded);
    if (!text.trimmed().isEmpty()) {
        AppendLog(HTMLToPlainText(text));
        if (FCloseWhenIdle)
            return;  // the program is ending: nobody is there to answer a box
        if (asMessageBox)
            bsSkinMessage.Inform(text);
        else
            ShowResultForm(text);
    }
    if (succeeded && !stopped && CanOpenFixedFile() && chkOpenFixed->isChecked() && !OpenFileWithShell(this, dstText))
        bsSkinMessage.Error(FormatText(SFOpenRunError, {dstText}));
}

// Warnings 2, 4 and 1 for an output file, or the folder for an output that is a folder; false aborts.
bool TMendoMainForm::ConfirmOutput(const QString& dstText)
{
    if (!DstIsFile()) {
        if (CanCreateDstDir() && !QDir().mkpath(FullPath(dstText))) {
            bsSkinMessage.Error(FormatText(SCreateDirError, {dstText}));
            return false;
        }
        return true;
    }
    const auto confirm = [this](BatchQuestion, const QString& question) {
        return bsSkinMessage.Confirm(question) ? ItemVerdict::Go : ItemVerdict::Cancel;
    };
    return CheckOutputFile(dstText, confirm) == ItemVerdict::Go;
}

TMendoMainForm::ItemVerdict TMendoMainForm::CheckOutputFile(const QString& dstFile,
                                                            const std::function<ItemVerdict(BatchQuestion, const QString&)>& ask)
{
    if (!IsValidDstFileExt(dstFile))
        if (const auto v = ask(BatchQuestion::InvalidExt, FormatText(SDstFileExtWarning, {FileNamePart(dstFile)})); v != ItemVerdict::Go)
            return v;
    const QString folder = QFileInfo(FullPath(dstFile)).absolutePath() + '/';
    if (!QFileInfo(folder).isDir()) {
        if (const auto v = ask(BatchQuestion::MissingFolder, FormatText(SPathNotExistWarning, {folder, FileNamePart(dstFile)}));
            v != ItemVerdict::Go)
            return v;
        if (!QDir().mkpath(folder)) {
            bsSkinMessage.Error(FormatText(SCreateDirError, {folder}));
            return ItemVerdict::Skip;
        }
    }
    // Found out now, not after a long repair whose result could not be saved.
    if (!CanCreateFileIn(folder)) {
        bsSkinMessage.Error(FormatText(SWriteDirError, {folder}));
        return ItemVerdict::Skip;
    }
    if (DstFileExists(dstFile))
        return ask(BatchQuestion::ExistingFile, FormatText(SFileExistWarning, {FileNamePart(dstFile)}));
    return ItemVerdict::Go;
}

void TMendoMainForm::AbortLine(const QString& srcText)
{
    AppendLog(FormatText(SRepairAbort, {FileNamePart(srcText)}));
}

bool TMendoMainForm::EnsureTempDir(const QString& folder)
{
    if (!QFileInfo(folder).isDir() && bsSkinMessage.Confirm(FormatText(SCreateTempDirPrompt, {folder}))) {
        if (!QDir().mkpath(folder)) {
            const QString error = FormatText(SCreateTempDirError, {folder});
            bsSkinMessage.Inform(error);
            AppendLog(error);
        }
    }
    return QFileInfo(folder).isDir();
}

void TMendoMainForm::Restore()
{
    btnRepair->setText(SStartRepairCaption);
    SetRunLook(btnRepair, false);
    btnRepairFiles->setEnabled(true);
    EnableInputControls(true);
    EndRepair();
    RunEnded();
}

void TMendoMainForm::BeginRepair(const QString& srcFile, const QString& dstFile)
{
    FInRepair = true;
    FIsStopping = false;
    AppendLog(SRepairStart);
    AppendLog(kSeparatorLine);
    AppendLog(FormatText(SRepairSrcFile, {srcFile, GetFileSize64(srcFile)}));
    AppendLog(FormatText(SRepairDstFile, {dstFile}));
    AppendLog(kSeparatorLine);
    FStartTime = QDateTime::currentDateTime();
    labConsumedTime->setText(ElapsedText(SConsumedTimeLabel, FStartTime, FStartTime));
    Timer.start();
}

void TMendoMainForm::EndRepair()
{
    Timer.stop();
    FInRepair = false;
    FIsStopping = false;
}

void TMendoMainForm::EnableInputControls(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtSrcFile, btnSrcMore, btnSrcSearch, txtDstFile, btnDstMore, btnSaveLog, btnAddFiles,
                                                      btnSearchFiles, btnRemoveFiles, btnRemoveAll, btnBatchSaveLog})
        w->setEnabled(enable);
}

void TMendoMainForm::WriteRepairEndLog()
{
    Timer.stop();
    AppendLog(kSeparatorLine);
    AppendLog(ElapsedText(SConsumedTime, FStartTime, QDateTime::currentDateTime()));
    AppendLog(kSeparatorLine);
    AppendLog(SRepairEnd);
    AppendLog(kSeparatorLine);
}

void TMendoMainForm::GetResultMessage(const QString& srcFile, const QString& dstFile, bool& asMessageBox, QString& text, bool stopped,
                                      bool succeeded)
{
    asMessageBox = true;
    if (stopped) {
        text = SRepairUserAbort;
    } else if (succeeded) {
        GetSuccessMessage(srcFile, dstFile, text);
        asMessageBox = false;
    } else {
        text = FormatText(SRepairFail, {srcFile});
    }
}

void TMendoMainForm::ShowResultForm(const QString& text)
{
    if (const auto dialog = CreateResultForm(text))
        dialog->exec();
}

void TMendoMainForm::TimerTimer()
{
    if (FInRepair)
        labConsumedTime->setText(ElapsedText(SConsumedTimeLabel, FStartTime, QDateTime::currentDateTime()));
}

void TMendoMainForm::UpdateGauge(int value, QProgressBar* gauge, QLabel* label)
{
    if (value == gauge->value())
        return;
    gauge->setValue(value);
    label->setText(FormatText(SGaugePercentCompleted, {value}));
}

void TMendoMainForm::DispatchRepairMessage(std::uint32_t code, void* param)
{
    bool handled = true;
    if (code == KSTRN_REPORT_PROGRESS) {
        UpdateGauge(*static_cast<const std::uint8_t*>(param), Gauge, labProgress);
        QCoreApplication::processEvents();
    } else {
        ProcessRepairMessage(code, param, handled);
    }
}

void TMendoMainForm::WaitForJob(QThread& job)
{
    constexpr qint64 kEventsEveryMs = 15;
    // The job's end wakes the wait; however the wait ends, that link goes with it. The signal comes
    // after the job's last report but before isFinished() turns true, so the wait goes by the flag:
    // waiting for isFinished() would sleep one more round after every job (15 ms per file in a batch).
    std::atomic<bool> ended = false;
    const struct Wake {
        QMetaObject::Connection connection;
        ~Wake() { QObject::disconnect(connection); }
    } wake{connect(
        &job, &QThread::finished, this,
        [this, &ended] {
            ended = true;
            FHFormWnd.Wake();
        },
        Qt::DirectConnection)};
    const auto dispatch = [this](std::uint32_t code, void* param) { DispatchRepairMessage(code, param); };
    job.start(QThread::TimeCriticalPriority);
    if (!job.isRunning() && !job.isFinished())
        throw std::runtime_error("The repair could not be started: the system refused a new thread.");
    try {
        // Reports are handled as they come; the window's own events (input, timers, painting) every
        // few milliseconds in between, so it stays responsive while a report per 4096 bytes arrives.
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        for (;;) {
            const bool handled = FHFormWnd.HandlePending(dispatch);
            if (sinceEvents.elapsed() >= kEventsEveryMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                sinceEvents.restart();
                if (IsStopping())
                    job.requestInterruption();
            }
            if (handled)
                continue;
            if (ended)
                break;
            FHFormWnd.WaitForReport(std::chrono::milliseconds(std::max<qint64>(1, kEventsEveryMs - sinceEvents.elapsed())));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } catch (...) {
        // The job must be over before the error goes on and its owner is destroyed: stop it, and let
        // its last reports through (its output's path among them), a second error in them swallowed.
        job.requestInterruption();
        const auto dispatchQuietly = [&](std::uint32_t code, void* param) {
            try {
                dispatch(code, param);
            } catch (...) {
            }
        };
        while (!job.wait(1))
            FHFormWnd.HandlePending(dispatchQuietly);
        FHFormWnd.HandlePending(dispatchQuietly);
        throw;
    }
    job.requestInterruption();
    job.wait();
}

void TMendoMainForm::HandleCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return;
    show();
    // A parameter is a switch when it begins with "-", or is "/" and one letter; anything else is a path.
    const auto isSwitch = [](const QString& p) { return p.startsWith('-') || (p.size() == 2 && p[0] == '/' && p[1].isLetter()); };
    const auto hasSwitch = [&](QChar letter) {
        for (const QString& p : arguments)
            if (isSwitch(p) && p.size() == 2 && p[1].toUpper() == letter)
                return true;
        return false;
    };
    FEndAfterCommandLine = hasSwitch('E');
    QString file;
    for (const QString& p : arguments)
        if (!isSwitch(p)) {
            file = p;
            break;
        }
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        bsSkinMessage.Error(FormatText(SOpenFileError, {file}));
        return;
    }
    txtSrcFile->setText(file);
    chkOpenFixed->setChecked(hasSwitch('O'));
    txtDstFile->setText(GetDefaultDstFileName(file));
    btnRepairClick();
    // Closing the main window ends the program once its event loop runs.
    if (hasSwitch('E'))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace mendo
