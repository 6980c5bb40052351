// The search window's behaviour: texts, criteria, the walk's events, selection and closing.
#include "search/SearchFrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>

#include "MendoUtils.h"
#include "controls/FileDialog.h"
#include "search/FileWalker.h"
#include "search/LocalDrives.h"
#include "search/Mounts.h"
#include "search/SearchCriteria.h"
#include "search/SearchFolders.h"
#include "text/MendoStrings.h"

namespace mendo {
namespace {

// The start button's two looks are two skin elements of the style sheet.
void SetSkinElement(QPushButton* button, const char* element)
{
    // Setting the property does not restyle the button by itself; unpolish and polish make the
    // style sheet's rules on skinElement apply again.
    button->setProperty("skinElement", QString::fromLatin1(element));
    button->style()->unpolish(button);
    button->style()->polish(button);
}

}  // namespace

TSearchForm::TSearchForm(QWidget* parent) : QDialog(parent), bsSkinMessage(this)
{
    BuildUi();
    // Built after BuildUi, which creates the tree fl that the results list fills.
    m_results = std::make_unique<TSearchResults>(fl);
    setSizeGripEnabled(true);
    setMinimumSize(757, 497);
    resize(965, 595);
    // No buttons in the caption bar: the window closes through Close, Add Selected or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    bsSkinMessage.SetSkin(&bsDialogSkinData);
    // Refreshes the elapsed-time label once a minute during a search.
    Timer.setInterval(60000);
    connect(&Timer, &QTimer::timeout, this, &TSearchForm::TimerTimer);
    // An interval of 0 runs AddPendingRows each time the event loop has no other events, until it
    // is stopped.
    m_addRows.setInterval(0);
    connect(&m_addRows, &QTimer::timeout, this, &TSearchForm::AddPendingRows);
    // InitUI and ClearSearchResults both use m_results, so it must exist before them.
    InitUI();
    ClearSearchResults();
    SetMultiSelect(false);
}

TSearchForm::~TSearchForm()
{
    if (m_walker) {
        // Disconnecting first keeps the walker's queued signals from reaching this window;
        // m_walker's destructor, run afterwards, cancels and waits for the thread.
        m_walker->disconnect(this);
        m_walker->Cancel();
    }
}

void TSearchForm::InitUI()
{
    labTitle->setText(SSearchTitle);
    labSearchFileNamePrompt->setText(SSearchFileNamePrompt);
    labSearchInPrompt->setText(SSearchInPrompt);
    chkSearchSubDirs->setText(SSearchSubDirs);
    labAdvOptionsPrompt->setText(SAdvOptionsPrompt);
    gbFileSize->setTitle(SAdvOptionsFileSize);
    chkFileMinSize->setText(SAdvOptionsAtLeast);
    chkFileMaxSize->setText(SAdvOptionsAtMost);
    labSizeKBUnit1->setText(SSizeKBUnit);
    labSizeKBUnit2->setText(SSizeKBUnit);
    gbFileAttr->setTitle(SAdvOptionsFileAttr);
    chkFileReadOnlyAttr->setText(SAdvOptionsReadOnly);
    chkFileHiddenAttr->setText(SAdvOptionsHidden);
    chkFileSystemAttr->setText(SAdvOptionsSystem);
    chkFileArchiveAttr->setText(SAdvOptionsArchive);
    gbFileTime->setTitle(SAdvOptionsFileTime);
    chkFileCreatedTime->setText(SAdvOptionsCreatedIn);
    chkFileLastAccessedTime->setText(SAdvOptionsLastAccessedIn);
    chkFileModifiedTime->setText(SAdvOptionsModifiedIn);
    for (QLabel* label : labDays)
        label->setText(SDays);
    btnHelp->setText(SHelpCaption);
    btnAddSelected->setText(SAddSelectedCaption);
    btnSelectAll->setText(SSelectAllCaption);
    btnUnselectAll->setText(SUnselectAllCaption);
    btnClose->setText(SCloseCaption);

    cmbDirectory->setToolTip(ScmbDirectoryHint);
    btnSelectDir->setToolTip(SbtnSelectDirHint);
    btnAdvOptions->setToolTip(SbtnAdvOptionsHint);
    gbFileSize->setToolTip(SgbFileSizeHint);
    chkFileMinSize->setToolTip(SchkFileMinSizeHint);
    chkFileMaxSize->setToolTip(SchkFileMaxSizeHint);
    gbFileAttr->setToolTip(SgbFileAttrHint);
    chkFileReadOnlyAttr->setToolTip(SchkFileReadOnlyAttrHint);
    chkFileHiddenAttr->setToolTip(SchkFileHiddenAttrHint);
    chkFileSystemAttr->setToolTip(SchkFileSystemAttrHint);
    chkFileArchiveAttr->setToolTip(SchkFileArchiveAttrHint);
    gbFileTime->setToolTip(SgbFileTimeHint);
    chkFileCreatedTime->setToolTip(SchkFileCreatedTimeHint);
    chkFileLastAccessedTime->setToolTip(SchkFileLastAccessedTimeHint);
    chkFileModifiedTime->setToolTip(SchkFileModifiedTimeHint);
    btnAddSelected->setToolTip(SSearchbtnAddSelectedHint);
    btnSelectAll->setToolTip(SSearchbtnSelectAllHint);
    btnUnselectAll->setToolTip(SSearchbtnUnselectAllHint);
    btnClose->setToolTip(SSearchbtnCloseHint);

    // The name filter: display names with their masks, "WAV files (*.wav)|*.wav".
    cmbFileName->clear();
    const QStringList filter = SSearchFileFilter.split('|');
    // Display names and masks alternate; a trailing part without a mask is ignored, and the mask
    // becomes the item data that ReadCriteria reads.
    for (qsizetype i = 0; i + 1 < filter.size(); i += 2)
        cmbFileName->addItem(filter[i], filter[i + 1]);
    cmbFileName->setCurrentIndex(0);

    // Kept so that ReadCriteria can search these drives when the default item, which shows them,
    // is chosen.
    FHardDrives = GetLocalHardDrives();
    cmbDirectory->clear();
    cmbDirectory->addItem(FormatText(SDefaultSearchDirItem, {FHardDrives}));
    cmbDirectory->setCurrentIndex(0);

    btnSearch->setText(FInSearch ? SStopSearchCaption : SStartSearchCaption);
    SetAdvOptControls();

    // The count falls back to 0 when no results list exists yet.
    labProgress->setText(FormatText(SFoundFileCount, {m_results ? m_results->Count() : 0}));
    labConsumedTimePrompt->setText(SConsumedTimePromptLabel);
    labSearchResultsPrompt->setText(SSearchResultsPrompt);
    fl->setHeaderLabels({SSearchResultNameCol, SSearchResultDirCol, SSearchResultSizeCol, SSearchResultCreatedCol,
                         SSearchResultLastAccessedCol, SSearchResultLastModifiedCol});
}

void TSearchForm::ClearSearchResults()
{
    m_results->Clear();
    labProgress->setText(FormatText(SFoundFileCount, {0}));
    labCurSearchDir->clear();
    labConsumedTimePrompt->setText(SConsumedTimePromptLabel);
    // The elapsed time is given in days, as TimerTimer computes it.
    labConsumedTime->setText(FormatElapsedTime(SConsumedTimeLabel, 0));
}

void TSearchForm::SetSkins(const SkinData* formSkinData, const SkinData* ctrlSkinData, const SkinData* dialogSkinData)
{
    // Each given skin is copied only into a holder that has none stored yet, so a later call
    // replaces nothing; a null pointer leaves its holder as it is.
    const std::pair<const SkinData*, SkinData*> holders[] = {
        {formSkinData, &bsFormSkinData}, {ctrlSkinData, &bsCtrlSkinData}, {dialogSkinData, &bsDialogSkinData}};
    for (const auto& [given, own] : holders)
        if (given && own->storedSkin.isEmpty())
            CopySkinData(*given, *own);
    // A style sheet already set on the window is kept.
    if (!bsFormSkinData.storedSkin.isEmpty() && styleSheet().isEmpty())
        setStyleSheet(bsFormSkinData.storedSkin);
    if (bsDialogSkinData.resourceTexts)
        bsSkinMessage.SetTexts(bsDialogSkinData.resourceTexts);
}

void TSearchForm::SetMultiSelect(bool isMultiSelect)
{
    fl->setSelectionMode(isMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Select All and Unselect All appear only when more than one row can be selected.
    btnSelectAll->setVisible(isMultiSelect);
    btnUnselectAll->setVisible(isMultiSelect);
}

QStringList TSearchForm::SelectedPaths() const
{
    return m_results->SelectedPaths();
}

void TSearchForm::SetAdvOptControls()
{
    // The group's own check box switches its controls (the group box does that); an edit needs its check box too.
    txtMinSize->setEnabled(gbFileSize->isChecked() && chkFileMinSize->isChecked());
    txtMaxSize->setEnabled(gbFileSize->isChecked() && chkFileMaxSize->isChecked());
    txtFileCreatedTime->setEnabled(gbFileTime->isChecked() && chkFileCreatedTime->isChecked());
    txtFileLastAccessedTime->setEnabled(gbFileTime->isChecked() && chkFileLastAccessedTime->isChecked());
    txtFileModifiedTime->setEnabled(gbFileTime->isChecked() && chkFileModifiedTime->isChecked());
}

void TSearchForm::btnAdvOptionsClick()
{
    // The window grows by the panel's height and moves up by half of it, within the screen; it
    // shrinks back to where it was.
    const bool show = palAdvOptions->isHidden();
    // The heights are saved only when the panel opens, so closing it restores them even after a
    // resize with the panel shown.
    if (show) {
        FHeightWithoutAdvOptions = height();
        FMinimumHeightWithoutAdvOptions = minimumHeight();
    }
    palAdvOptions->setEnabled(show);
    palAdvOptions->setVisible(show);
    const int panelHeight = palAdvOptions->sizeHint().height();
    if (show) {
        setMinimumHeight(FMinimumHeightWithoutAdvOptions + panelHeight);
        resize(width(), FHeightWithoutAdvOptions + panelHeight);
        // With a 200-pixel panel and the window at y 50, it moves to max(50 - 100, 0) = 0.
        move(x(), std::max(y() - panelHeight / 2, 0));
    } else {
        setMinimumHeight(FMinimumHeightWithoutAdvOptions);
        resize(width(), FHeightWithoutAdvOptions);
        // Moving back down is capped at the screen's height.
        move(x(), std::min(y() + panelHeight / 2, screen()->geometry().height()));
    }
    btnAdvOptions->setText(show ? QStringLiteral("&-") : QStringLiteral("&+"));
}

void TSearchForm::btnSelectDirClick()
{
    const QString text = cmbDirectory->currentText();
    // The dialog starts in the current text only when that is an existing folder, not the drives
    // item or a list.
    const QString folder = FileDialog::ExistingFolder(this, SSelDirDlgCaption, QFileInfo(text).isDir() ? text : QString());
    if (folder.isEmpty())
        return;
    // Clearing the index first keeps the new text from being tied to the default item.
    cmbDirectory->setCurrentIndex(-1);
    cmbDirectory->setEditText(folder);
}

bool TSearchForm::ReadCriteria(TSearchCriteria& criteria)
{
    criteria.fileMasks = cmbFileName->currentData().toString().split(';');
    const QString folders = cmbDirectory->currentText();
    // Text equal to item 0, chosen or typed, searches FHardDrives such as "/;/home;", whose empty
    // last part SplitSearchFolders drops.
    criteria.dirs = SplitSearchFolders(folders == cmbDirectory->itemText(0) ? FHardDrives : folders);
    criteria.recurseSubDirs = chkSearchSubDirs->isChecked();
    if (gbFileSize->isChecked()) {
        const qint64 atLeast = qint64(txtMinSize->value()) * 1024;
        const qint64 atMost = qint64(txtMaxSize->value()) * 1024;
        // Kilobytes become bytes (10 gives 10240); only a maximum below the minimum is refused,
        // while equal values pass.
        if (chkFileMinSize->isChecked() && chkFileMaxSize->isChecked() && atMost < atLeast) {
            bsSkinMessage.Error(SInvalidMinMaxFileSize);
            return false;
        }
        // An unchecked bound stays 0, no limit; so do both when the group is unchecked.
        criteria.minSize = chkFileMinSize->isChecked() ? atLeast : 0;
        criteria.maxSize = chkFileMaxSize->isChecked() ? atMost : 0;
    }
    if (gbFileAttr->isChecked()) {
        const std::pair<QCheckBox*, TFileAttribute> attributes[] = {{chkFileReadOnlyAttr, fmReadOnly},
                                                                    {chkFileHiddenAttr, fmHidden},
                                                                    {chkFileSystemAttr, fmSystem},
                                                                    {chkFileArchiveAttr, fmArchive}};
        // The chosen attributes are ORed together: read-only and hidden give 3, and MeetsCriteria
        // then requires both.
        for (const auto& [check, attribute] : attributes)
            if (check->isChecked())
                criteria.attributes |= attribute;
    }
    // The limits fall at this time of day, N days ago.
    const QDateTime now = QDateTime::currentDateTime();
    const auto limit = [&](const QCheckBox* check, const QSpinBox* days) {
        // Seven days asked for at 14:30 gives 14:30 seven days earlier, as milliseconds since the
        // epoch.
        return gbFileTime->isChecked() && check->isChecked() ? now.addDays(-days->value()).toMSecsSinceEpoch() : TSearchCriteria::kNoLimit;
    };
    criteria.createdAfter = limit(chkFileCreatedTime, txtFileCreatedTime);
    criteria.accessedAfter = limit(chkFileLastAccessedTime, txtFileLastAccessedTime);
    criteria.modifiedAfter = limit(chkFileModifiedTime, txtFileModifiedTime);
    return true;
}

void TSearchForm::btnSearchClick()
{
    // Pressed during a search, the button only asks the walk to stop; finished then leads through
    // lfWalkEnded to lfCancel, which shows the cancelled note.
    if (FInSearch) {
        FPromptOnCancel = true;
        FStopRequested = true;
        m_walker->Cancel();
        return;
    }
    TSearchCriteria criteria;
    if (!ReadCriteria(criteria))
        return;
    btnSearch->setText(SStopSearchCaption);
    SetSkinElement(btnSearch, "stopbutton");
    // Clears the list before the new walker starts, so no earlier result stays among the new ones.
    ClearSearchResults();
    FStartTime = QDateTime::currentDateTime();
    Timer.start();
    FPromptOnCancel = true;
    FStopRequested = false;
    FWalkEnded = false;
    FInSearch = true;
    Gauge->setRange(0, 0);  // moves to and fro while the search runs
    // The mount table is read at each start, so kernel mounts added since the window opened are
    // skipped too.
    m_walker = std::make_unique<TFileWalker>(std::move(criteria), KernelFolders(ReadMountTable()));
    // The walker emits these on its own thread, so Qt delivers them queued on this window's thread
    // in the order sent, with finished last.
    connect(m_walker.get(), &TFileWalker::Found, this, &TSearchForm::lfFound);
    connect(m_walker.get(), &TFileWalker::DirChange, this, &TSearchForm::lfDirChange);
    connect(m_walker.get(), &QThread::finished, this, &TSearchForm::lfWalkEnded);
    m_walker->start();
}

void TSearchForm::lfFound(const TFoundFiles& files)
{
    // Batches wait in m_pending; AddPendingRows lists them in timed slices, so a flood of batches
    // does not hold up the window.
    m_pending += files;
    m_addRows.start();
}

void TSearchForm::AddPendingRows()
{
    constexpr qsizetype kSlice = 100;
    constexpr qint64 kBudgetMs = 8;  // then the window's own events have their turn
    QElapsedTimer spent;
    spent.start();
    qsizetype taken = 0;
    // Each pass adds slices of 100 rows until 8 ms have gone by; rows left over wait for the next
    // idle turn.
    while (taken < m_pending.size() && spent.elapsed() < kBudgetMs) {
        m_results->Add(m_pending.mid(taken, kSlice));
        taken += kSlice;
    }
    // taken counts whole slices and can pass the size (950 pending gives taken 1000), hence the
    // min.
    m_pending.remove(0, std::min(taken, m_pending.size()));
    labProgress->setText(FormatText(SFoundFileCount, {m_results->Count()}));
    if (!m_pending.isEmpty())
        return;
    m_addRows.stop();
    // The walk ended while rows were still pending: the search ends now that the last row is
    // listed.
    if (FWalkEnded)
        lfWalkEnded();
}

void TSearchForm::lfDirChange(const QString& folder)
{
    labCurSearchDir->setText(SCurSearchDirPrompt + ' ' + folder);
}

// The walk's thread has ended: every batch it found has arrived before this. The search ends once they are listed.
void TSearchForm::lfWalkEnded()
{
    // The walker is destroyed here; its destructor waits for the thread.
    m_walker.reset();
    FWalkEnded = true;
    // Rows are still pending: AddPendingRows calls this again once they are listed, finding
    // FWalkEnded set.
    if (!m_pending.isEmpty())
        return;
    // Cleared so that the search ends only once.
    FWalkEnded = false;
    // A stop from the button, a close or reject gives the cancelled path; otherwise the completion
    // note with the count is shown.
    if (FStopRequested)
        lfCancel();
    else
        lfFinished();
    // lfEnd repeats EndSearch, which changes nothing the second time, and closes the window if a
    // close waited for the walk.
    lfEnd();
}

void TSearchForm::EndSearch()
{
    btnSearch->setText(SStartSearchCaption);
    SetSkinElement(btnSearch, "startbutton");
    Timer.stop();
    labCurSearchDir->clear();
    FInSearch = false;
    // A range of 0 to 1 ends the moving busy display that setRange(0, 0) started.
    Gauge->setRange(0, 1);
}

void TSearchForm::lfFinished()
{
    EndSearch();
    bsSkinMessage.Inform(FormatText(SSearchCompleted, {m_results->Count()}));
}

void TSearchForm::lfCancel()
{
    EndSearch();
    // Off when a close or reject ended the search, so no note is shown.
    if (FPromptOnCancel)
        bsSkinMessage.Inform(SSearchCancelled);
}

void TSearchForm::lfEnd()
{
    EndSearch();
    if (FCloseWhenEnded) {
        // Cleared before close, so closeEvent, now that FInSearch is false, lets the window close.
        FCloseWhenEnded = false;
        close();
    }
}

void TSearchForm::TimerTimer()
{
    if (FInSearch)
        labConsumedTime->setText(FormatElapsedTime(SConsumedTimeLabel, FStartTime.msecsTo(QDateTime::currentDateTime()) / 86400000.0));
}

void TSearchForm::btnSelectAllClick()
{
    fl->selectAll();
    fl->setFocus();
}

void TSearchForm::btnUnselectAllClick()
{
    fl->clearSelection();
}

void TSearchForm::btnAddSelectedClick()
{
    // With nothing selected, an error is shown and the window stays open.
    if (fl->selectedItems().isEmpty()) {
        bsSkinMessage.Error(SSelSearchFile);
        return;
    }
    FAddRequested = true;
    // If a search runs and the user agrees to cancel it, FCloseWhenEnded is set and FAddRequested
    // is kept, so the close that lfEnd makes later hands the selection back.
    close();
    // Refused at the question: nothing is handed back by a later Close.
    if (isVisible() && !FCloseWhenEnded)
        FAddRequested = false;
}

void TSearchForm::btnCloseClick()
{
    close();
}

void TSearchForm::closeEvent(QCloseEvent* event)
{
    if (FInSearch) {
        // While searching, the window never closes here; a second request while a close already
        // waits for the walk asks nothing again.
        event->ignore();
        if (FCloseWhenEnded || !bsSkinMessage.Confirm(SCancelSearchConfirm))
            return;
        // The window closes once the walk has ended, without the note that it was cancelled.
        FPromptOnCancel = false;
        FStopRequested = true;
        FCloseWhenEnded = true;
        m_walker->Cancel();
        return;
    }
    // FTag becomes 1 only when Add Selected began the close and rows are still selected; a plain
    // close leaves FTag unchanged.
    if (FAddRequested && !fl->selectedItems().isEmpty())
        FTag = 1;
    FAddRequested = false;
    QDialog::closeEvent(event);
}

void TSearchForm::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Close, which asks before it ends a running search.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would treat Escape as reject, which cancels without asking; routing it through
        // Close asks first.
        btnCloseClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSearchForm::reject()
{
    // A reject during a search cancels it without asking and without the note, and the window
    // hides at once; lfWalkEnded later reaches lfCancel, which stays silent.
    if (FInSearch) {
        FPromptOnCancel = false;
        FStopRequested = true;
        m_walker->Cancel();
    }
    FAddRequested = false;
    QDialog::reject();
}

}  // namespace mendo
