// The batch workflow of the main window: the list of files, and repairing them one after another.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <stdexcept>

#include "MendoUtils.h"
#include "controls/LogView.h"
#include "main/FileChecks.h"
#include "main/MendoMain.h"
#include "text/MendoStrings.h"

namespace mendo {
namespace {

enum Column { kSource = 0, kTarget = 1, kStatus = 2 };

}  // namespace

// Duplicates are found by file identity rather than by path text, so one file reached through two
// spellings is listed only once; FListedFiles maps each tree item to that identity and must change
// whenever the tree's rows do.
void TMendoMainForm::AddFileToList(const QString& path)
{
    const kestrune::FileIdentity file = TBatchListIndex::IdentityOf(path);
    if (FListedFiles.Contains(file)) {
        bsSkinMessage.Error(SFileExistInList);
        return;
    }
    // The tree owns the new item; the row starts with the default target name and the not-repaired
    // status.
    auto* item = new QTreeWidgetItem(FileList, {path, GetDefaultDstFileName(path), SStatusNotRepaired});
    FListedFiles.Insert(item, file);
}

void TMendoMainForm::btnAddFilesClick()
{
    // The stored filter index is handed to the dialog, and the choice is written back only when
    // files were actually picked.
    if (FSetting)
        OpenDialogPlace.filterIndex = FSetting->OpenFilterIndex;
    const QStringList files = FileDialog::OpenFileNames(this, QString(), SOpenFilter, OpenDialogPlace);
    if (files.isEmpty())
        return;
    if (FSetting)
        FSetting->OpenFilterIndex = OpenDialogPlace.filterIndex;
    for (const QString& file : files)
        AddFileToList(file);
}

void TMendoMainForm::btnRemoveFilesClick()
{
    // Rows are visited from the last one up, so deleting an item never shifts the index of a row
    // still to be checked.
    for (int i = FileList->topLevelItemCount() - 1; i >= 0; --i) {
        // Each removed row's entry leaves FListedFiles before the item is deleted, because the
        // item pointer is the key.
        QTreeWidgetItem* item = FileList->topLevelItem(i);
        if (!item->isSelected())
            continue;
        FListedFiles.Remove(item);
        delete item;
    }
}

void TMendoMainForm::btnRemoveAllClick()
{
    // The index and the tree are emptied together, so neither keeps entries the other lacks.
    FListedFiles.Clear();
    FileList->clear();
}

void TMendoMainForm::FileListKeyDown(QKeyEvent* event)
{
    // The buttons are disabled while a batch runs, so the list cannot change under it.
    QPushButton* button = event->modifiers() & Qt::ShiftModifier ? btnRemoveAll : btnRemoveFiles;
    // Shift+Delete removes every row and Delete only the selected ones, each only when its button
    // is enabled.
    if (button->isEnabled())
        button->click();
}

bool TMendoMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FileList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            FileListKeyDown(key);
            // Returning true consumes the Delete key so the tree widget never handles it itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMendoMainForm::btnRepairFilesClick()
{
    // During a run the same button asks to stop; it only sets the flag, which RunBatch checks
    // before starting each next item.
    if (FInBatchRepair) {
        if (bsSkinMessage.Confirm(SAbortBatchRepairWarning, SkinMessageBox::Kind::Warning))
            FIsBatchStopping = true;
        return;
    }
    if (FileList->topLevelItemCount() == 0) {
        bsSkinMessage.Inform(SAddFileToList);
        return;
    }
    // The temporary folder is checked once for the whole batch; EnsureTempDir may offer to create
    // it, and a refusal or failure ends the run before anything is marked.
    if (!IsValidTempDir(txtTempDir->text()) && !EnsureTempDir(txtTempDir->text())) {
        AppendLog(SBatchRepairAbort);
        return;
    }

    FInBatchRepair = true;
    FIsBatchStopping = false;
    btnRepairFiles->setText(SStopRepairCaption);
    SetRunLook(btnRepairFiles, true);
    btnRepair->setEnabled(false);
    txtRepairLog->Clear();
    txtRepairLog->repaint();
    // Clearing the stored answers keeps "to all" choices from a previous batch out of this one.
    FBatchAnswers = {};
    EnableInputControls(false);
    FBatchStartTime = QDateTime::currentDateTime();
    BatchTimer.start();
    BatchGauge->setValue(0);
    labBatchProgress->setText(FormatText(SGaugePercentCompleted, {0}));
    // Start and end are the same moment here, so the label starts at zero elapsed time.
    labBatchConsumedTime->setText(ElapsedText(SConsumedTimeLabel, FBatchStartTime, FBatchStartTime));

    // Whatever ends the run, the window goes back to idle; an error is shown after that, without a summary.
    QString failure;
    try {
        RunBatch();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // BatchRestore runs before any message box, so the controls come back even after an exception.
    BatchRestore();
    if (FCloseWhenIdle) {
        // The close is queued so it runs after this handler returns; no summary or error box is
        // shown, since nobody is there to answer it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (!failure.isEmpty()) {
        bsSkinMessage.Error(failure);
        return;
    }
    const QString summary = FormatText(SNumberOfFilesRepaired, {FBatchSuccessCount});
    AppendLog(summary);
    bsSkinMessage.Inform(summary);
}

void TMendoMainForm::RunBatch()
{
    // The rows are gathered and their statuses reset up front, and the identities of all sources
    // form the set CheckBatchItem tests each output against.
    const int count = FileList->topLevelItemCount();
    QList<QTreeWidgetItem*> items;
    FileSet sources;
    for (int i = 0; i < count; ++i) {
        items << FileList->topLevelItem(i);
        items.back()->setText(kStatus, SStatusNotRepaired);
        sources.insert(TBatchListIndex::IdentityOf(items.back()->text(kSource)));
    }
    FBatchSuccessCount = 0;
    BeginBatchRepair();
    AppendLog(SBatchRepairStart);
    AppendLog(kSeparatorLine);
    AppendLog(FormatText(SBatchRepairFileCount, {count}));
    AppendLog(kSeparatorLine);
    AppendLog(QString());

    // The loop ends on a stop request or when an item returns false, which only a Cancel verdict
    // does; the remaining rows keep the not-repaired status.
    for (int i = 0; i < count && !FIsBatchStopping; ++i)
        if (!RunBatchItem(items[i], i + 1, count, sources))
            break;
    // The gauge is set to 100 even when the batch ended early.
    UpdateGauge(100, BatchGauge, labBatchProgress);
}

bool TMendoMainForm::RunBatchItem(QTreeWidgetItem* item, int position, int count, const FileSet& sources)
{
    const QString srcFile = item->text(kSource);
    const QString dstFile = item->text(kTarget);
    switch (CheckBatchItem(srcFile, dstFile, sources)) {
    case ItemVerdict::Cancel:
        MarkFileAborted(item, srcFile);
        return false;
    case ItemVerdict::Skip:
        MarkFileSkipped(item, srcFile);
        return true;
    case ItemVerdict::Go:
        break;
    }

    BeginRepair(srcFile, dstFile);
    // DoRepair reports success as a non-zero result.
    const bool succeeded = DoRepair(srcFile, dstFile) != 0;
    WriteRepairEndLog();
    const bool stopped = IsStopping();
    bool asMessageBox = true;
    QString text;
    GetResultMessage(srcFile, dstFile, asMessageBox, text, stopped, succeeded);
    // In a batch the result message goes only to the log, as plain text, and never to a box.
    if (!text.trimmed().isEmpty())
        AppendLog(HTMLToPlainText(text));
    AppendLog(kSeparatorLine);
    AppendLog(QString());
    EndRepair();

    // A stopped item is not a success, even when the audio repaired so far was placed.
    if (succeeded && !stopped) {
        item->setText(kStatus, SStatusSuccess);
        ++FBatchSuccessCount;
    } else {
        item->setText(kStatus, stopped ? SStatusAborted : SStatusFailed);
    }
    // Progress uses integer division: item 3 of 8 gives 300 / 8 = 37 percent.
    if (FileList->topLevelItemCount() > 0)
        UpdateGauge(position * 100 / count, BatchGauge, labBatchProgress);
    // Pending events run here, so the window repaints and a stop click is seen between files.
    QCoreApplication::processEvents();
    return true;
}

TMendoMainForm::ItemVerdict TMendoMainForm::CheckBatchItem(const QString& srcFile, const QString& dstFile, const FileSet& sources)
{
    // A search also finds earlier outputs: an output that is a listed file (or the source itself, by a
    // link) would be repaired over before its own turn, so it is never asked about.
    if (DstIsFile() && sources.count(TBatchListIndex::IdentityOf(dstFile)) != 0) {
        AppendLog(FormatText(SBatchDstIsListedSource, {dstFile}));
        return ItemVerdict::Skip;
    }
    // For a file output each question goes through AskBatch, so every kind keeps its own "to all"
    // answer; for a folder output, a folder that cannot be made skips the item without asking.
    if (DstIsFile()) {
        if (const auto v =
                CheckOutputFile(dstFile, [this](BatchQuestion kind, const QString& question) { return AskBatch(kind, question); });
            v != ItemVerdict::Go)
            return v;
    } else if (!QDir().mkpath(FullPath(dstFile))) {
        return ItemVerdict::Skip;
    }
    // Answering no to a space warning skips the item, while cancelling ends the whole batch.
    if (!HasEnoughSpaceForDst(srcFile, dstFile))
        if (const auto v =
                AskBatch(BatchQuestion::DstSpace, FormatText(SFreeSpacesNotEnoughForDstWarning, {DriveOf(FullPath(dstFile)), dstFile}));
            v != ItemVerdict::Go)
            return v;
    if (!HasEnoughSpaceForTemp(srcFile, txtTempDir->text()))
        return AskBatch(BatchQuestion::TempSpace,
                        FormatText(SFreeSpacesNotEnoughForTempFileWarning, {DriveOf(FullPath(txtTempDir->text()))}));
    return ItemVerdict::Go;
}

TMendoMainForm::ItemVerdict TMendoMainForm::AskBatch(BatchQuestion kind, const QString& question)
{
    // The stored answers are picked by the question kind's enum value and handed to AskYesNoToAll;
    // a cancel gives Cancel, yes gives Go and no gives Skip.
    ToAllAnswers& answers = FBatchAnswers[static_cast<std::size_t>(kind)];
    bool cancelled = false;
    const bool yes = AskYesNoToAll(&bsSkinMessage, question, answers.yes, answers.no, cancelled);
    if (cancelled)
        return ItemVerdict::Cancel;
    return yes ? ItemVerdict::Go : ItemVerdict::Skip;
}

void TMendoMainForm::MarkFileAborted(QTreeWidgetItem* item, const QString& srcFile)
{
    MarkFile(item, FormatText(SRepairAbort, {FileNamePart(srcFile)}), SStatusAborted);
}

void TMendoMainForm::MarkFileSkipped(QTreeWidgetItem* item, const QString& srcFile)
{
    MarkFile(item, FormatText(SRepairSkip, {FileNamePart(srcFile)}), SStatusSkipped);
}

// A skipped or aborted item is framed with separators and a blank line, the same layout as a
// repaired one.
void TMendoMainForm::MarkFile(QTreeWidgetItem* item, const QString& logLine, const QString& status)
{
    AppendLog(kSeparatorLine);
    AppendLog(logLine);
    AppendLog(kSeparatorLine);
    AppendLog(QString());
    item->setText(kStatus, status);
}

void TMendoMainForm::BatchRestore()
{
    // Both flags are cleared, so a stop requested at the very end does not carry into the next
    // run.
    FInBatchRepair = false;
    FIsBatchStopping = false;
    btnRepairFiles->setText(SStartRepairCaption);
    SetRunLook(btnRepairFiles, false);
    btnRepair->setEnabled(true);
    EnableInputControls(true);
    BatchTimer.stop();
    AppendLog(kSeparatorLine);
    AppendLog(ElapsedText(SBatchConsumedTime, FBatchStartTime, QDateTime::currentDateTime()));
    AppendLog(kSeparatorLine);
    AppendLog(SBatchRepairEnd);
    AppendLog(kSeparatorLine);
    EndBatchRepair();
    RunEnded();
}

void TMendoMainForm::BatchTimerTimer()
{
    // A tick that arrives after the run has ended leaves the label unchanged.
    if (FInBatchRepair)
        labBatchConsumedTime->setText(ElapsedText(SConsumedTimeLabel, FBatchStartTime, QDateTime::currentDateTime()));
}

}  // namespace mendo
