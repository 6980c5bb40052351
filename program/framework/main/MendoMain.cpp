// The main window's life: creation, first show, destruction, tabs, options, languages and interface texts.
#include "main/MendoMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <cmath>

#include "MendoUtils.h"
#include "controls/DragEdit.h"
#include "controls/LinkLabel.h"
#include "controls/LogView.h"
#include "controls/MendoPanel.h"
#include "dialogs/MendoInfo.h"
#include "search/SearchFrm.h"
#include "settings/RegistryStore.h"
#include "text/IniReader.h"
#include "text/MendoLoadStr.h"
#include "text/MendoStrings.h"

namespace mendo {

// BuildUi runs first, so every component exists before the message box is given its texts and skin
// and before any timer is set up.
TMendoMainForm::TMendoMainForm(QWidget* parent) : QWidget(parent), bsSkinMessage(this)
{
    BuildUi();
    bsSkinMessage.SetTexts(&bsResourceTexts);
    bsSkinMessage.SetSkin(&bsDialogSkinData);
    // Both timers tick once a minute (60000 ms); only Timer's timeout is attached here.
    Timer.setInterval(60000);
    BatchTimer.setInterval(60000);
    connect(&Timer, &QTimer::timeout, this, &TMendoMainForm::TimerTimer);
}

TMendoMainForm::~TMendoMainForm()
{
    // SearchForm is a plain pointer that stays null until CreateSearchForm runs, and deleting null
    // does nothing.
    delete SearchForm;
}

void TMendoMainForm::FormCreate(const QStringList& arguments)
{
    // The language list and combo box are filled before LoadOptions, because LoadOptions selects
    // the saved language in cmbLang.
    TAppLang::InitLangInfoArray(LangInfoArray);
    TAppLang::InitLangComboBox(cmbLang);
    try {
        LoadOptions();
    } catch (const RegistryError& error) {
        // A damaged settings value is reported; the program starts with what could be read.
        bsSkinMessage.Error(QString::fromUtf8(error.what()));
    }
    // The links are copied only when a settings object exists; otherwise they keep their earlier
    // values.
    if (FSetting) {
        ProductURL = FSetting->ProductURL;
        SupportURL = FSetting->SupportURL;
        FacebookURL = FSetting->FacebookURL;
        FeedbackURL = FSetting->FeedbackURL;
    }
    // AppLang is made after the combo box holds the saved language, so the language in force is
    // the saved one, and LoadLangStrings below needs it.
    AppLang = std::make_unique<TAppLang>();
    AppLang->SetCurLangInfo(TAppLang::GetLangComboBoxInfo(cmbLang));
    LoadLangStrings();
    // Both workflows start idle; tab index 1 is the repair tab and sub-tab index 1 the basic
    // options page.
    FInRepair = FIsStopping = FInBatchRepair = FIsBatchStopping = false;
    FCheckSrcFileExists = true;
    FActiveMainTabIndex = 1;
    FActiveSubTabIndex = 1;
    resize(955, 545);
    AfterFormCreate();
    // An option the product cannot act on is shown, but cannot be ticked.
    chkOpenFixed->setEnabled(CanOpenFixedFile());
    // The interface texts are applied only after the language strings are loaded and the product's
    // controls exist.
    ApplyUIStrings();
    txtSrcFile->DragAccept(true);
    // The command line is handled once controls and texts are ready; the search window is made
    // last, after the texts it uses.
    HandleCommandLine(arguments);
    CreateSearchForm();
}

void TMendoMainForm::FormDestroy()
{
    try {
        // Options are saved while AppLang still exists; a settings error is reported, and
        // destruction goes on.
        SaveOptions();
    } catch (const RegistryError& error) {
        bsSkinMessage.Error(QString::fromUtf8(error.what()));
    }
    AppLang.reset();
    AfterFormDestroy();
}

void TMendoMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // showEvent runs on every showing, but the start-up steps below run only on the first.
    if (FShown)
        return;
    FShown = true;
    BeforeFormShow();
    btnRepairTab->setFocus();
    // Opening on the repair tab also shows its help, Facebook and feedback buttons.
    MainTabChange(1);
    // Attached only now, so that selecting the saved language during creation is no user's change.
    connect(cmbLang, &QComboBox::currentIndexChanged, this, &TMendoMainForm::cmbLangChange);
    AfterFormShow();
    // The event is posted rather than sent, so AfterShow is emitted from the event loop only after
    // this showing has finished; Qt's queue takes ownership of the event.
    QCoreApplication::postEvent(this, new QEvent(kAfterShowEvent));
}

void TMendoMainForm::customEvent(QEvent* event)
{
    // Other custom event types are ignored.
    if (event->type() == kAfterShowEvent)
        emit AfterShow();
}

// Closing while a repair or a batch runs is a request to stop it: the window stays open.
void TMendoMainForm::closeEvent(QCloseEvent* event)
{
    // With neither workflow running, the window closes normally.
    if (!FInRepair && !FInBatchRepair) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the window open; because a run is on, the start and stop handler
    // acts as a request to stop it.
    event->ignore();
    // A batch's item runs as a repair too: the question is about the whole batch.
    if (FInBatchRepair)
        btnRepairFilesClick();
    else
        btnRepairClick();
}

void TMendoMainForm::LoadOptions()
{
    // Settings are copied into the controls here, and SaveOptions copies them back the other way.
    chkOpenFixed->setChecked(FSetting->OpenFixed);
    txtTempDir->setText(FSetting->TempDir);
    txtBufSize->setValue(FSetting->BufSize);
    chkAutoUpdate->setChecked(FSetting->AutoUpdate);
    // The saved language is selected before cmbLangChange is connected in showEvent, so it reloads
    // nothing.
    TAppLang::SetLangComboBoxStr(cmbLang, FSetting->Language);
}

void TMendoMainForm::SaveOptions()
{
    FSetting->OpenFixed = chkOpenFixed->isChecked();
    FSetting->TempDir = txtTempDir->text();
    FSetting->BufSize = txtBufSize->value();
    FSetting->AutoUpdate = chkAutoUpdate->isChecked();
    FSetting->Language = TAppLang::GetLangComboBoxStr(cmbLang);
}

// The base fills in nothing; the product supplies the engine's options.
void TMendoMainForm::GetRepairOptionsStruct(TOptionsStruct& /*options*/) {}

void TMendoMainForm::LoadLangStrings()
{
    // The direction comes with the language, before any text is filled in: every window, dialog and log line of the
    // program follows it, whether or not the language has a file of its own.
    QGuiApplication::setLayoutDirection(AppLang->IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // The language's INI file is read through the virtual ReadLangStrings, so a product can read
    // extra keys from the same reader.
    const IniReader reader(AppLang->GetLangIniFileName());
    ReadLangStrings(reader);
}

void TMendoMainForm::ReadLangStrings(const IniReader& reader)
{
    LoadMendoStrings(&reader);
    // bsSkinMessage has pointed at bsResourceTexts since the constructor, so message boxes pick up
    // the new language as well.
    LoadSkinStrings(&reader, bsResourceTexts, DefaultResStrings());
}

void TMendoMainForm::InitImageButtonSkin()
{
    // Each language can bring its own image-button skin, and it is applied as a style sheet.
    AppLang->LoadSkinFromResource(&bsImageButtonSkin, QStringLiteral("BUTTON_SKIN"));
    btnFacebookImage->setStyleSheet(bsImageButtonSkin.storedSkin);
}

void TMendoMainForm::cmbLangChange()
{
    // The order matters: the language info first, then its strings, the window texts, the search
    // window's texts, and last the product's hook.
    AppLang->SetCurLangInfo(TAppLang::GetLangComboBoxInfo(cmbLang));
    LoadLangStrings();
    ApplyUIStrings();
    // The search window is only retexted when it exists.
    if (SearchForm)
        SearchForm->InitUI();
    DoLangChange();
}

void TMendoMainForm::MainTabChange(int index)
{
    FActiveMainTabIndex = index;
    // Every footer button is hidden first, and each tab then shows only the ones it uses; the
    // About tab shows none and hides the footer.
    btnHelp->hide();
    btnFacebook->hide();
    btnFeedback->hide();
    switch (index) {
    case 1:
    case 2:
        (index == 1 ? btnRepairTab : btnBatchRepairTab)->setChecked(true);
        pcMain->setCurrentWidget(index == 1 ? palRepairTab : palBatchRepairTab);
        btnHelp->show();
        btnFacebook->show();
        btnFeedback->show();
        palLeftFooter->show();
        break;
    case 3:
        btnOptionsTab->setChecked(true);
        pcMain->setCurrentWidget(palOptionsTab);
        // If no sub-tab button is checked, checkedId returns -1, and SubTabChange records that
        // without switching page.
        SubTabChange(grpSubTabs->checkedId());  // the sub-tab last chosen comes back
        btnHelp->show();
        palLeftFooter->show();
        break;
    case 4:
        btnAboutTab->setChecked(true);
        pcMain->setCurrentWidget(palAboutTab);
        palLeftFooter->hide();
        break;
    // An unknown index changes no page but is still recorded and passed to the product's hook.
    default:
        break;
    }
    DoMainTabChange(FActiveMainTabIndex);
}

void TMendoMainForm::SubTabChange(int index)
{
    FActiveSubTabIndex = index;
    // Only 1 and 2 switch pages; any other index is only recorded and passed to the hook.
    if (index == 1) {
        btnOptionsSubTab->setChecked(true);
        pcOptions->setCurrentWidget(palOptionsSubTab);
    } else if (index == 2) {
        btnAdvOptionsSubTab->setChecked(true);
        pcOptions->setCurrentWidget(palAdvOptionsSubTab);
    }
    DoSubTabChange(FActiveSubTabIndex);
}

void TMendoMainForm::btnMoreDirClick()
{
    const QString folder = FileDialog::ExistingFolder(this, SSelectTempDirectory, txtTempDir->text());
    // An empty result means the dialog was cancelled, and the field stays as it was.
    if (!folder.isEmpty())
        txtTempDir->setText(folder.endsWith('/') ? folder : folder + '/');
}

void TMendoMainForm::ApplyUIStrings()
{
    InitImageButtonSkin();
    QApplication::setApplicationDisplayName(QStringLiteral("Kestrune"));
    setWindowTitle(QStringLiteral("Kestrune"));
    // The help file depends on the language and is stored as an application property named
    // "helpFile".
    qApp->setProperty("helpFile", AppLang->GetHelpFileName());

    btnRepairTab->setText(SRepairTabCaption);
    btnBatchRepairTab->setText(SBatchRepairTabCaption);
    btnOptionsTab->setText(SOptionsTabCaption);
    btnAboutTab->setText(SAboutTabCaption);
    labSelSrcFile->setText(SSelSrcFileLabel);
    labSelDstFile->setText(SSelDstFileLabel);
    // The caption follows the run state, so a language change during a repair keeps the stop
    // caption.
    btnRepair->setText(FInRepair ? SStopRepairCaption : SStartRepairCaption);
    btnRepairFiles->setText(SStartRepairCaption);
    // Progress texts are rebuilt for both workflows, so a running one keeps its percentage and
    // elapsed time in the new language.
    ApplyProgressTexts(FInRepair, Gauge, labProgress, labConsumedTime, FStartTime);
    ApplyProgressTexts(FInBatchRepair, BatchGauge, labBatchProgress, labBatchConsumedTime, FBatchStartTime);
    labConsumedTimePrompt->setText(SConsumedTimePromptLabel);
    labBatchConsumedTimePrompt->setText(SConsumedTimePromptLabel);
    labRepairLogPrompt->setText(SRepairLogPrompt);
    btnSaveLog->setText(SSaveLogCaption);
    btnBatchSaveLog->setText(SSaveLogCaption);
    btnHelp->setText(SHelpCaption);
    btnFacebook->setText(SFacebookCaption);
    btnFeedback->setText(SFeedbackCaption);
    labBatchFileListPrompt->setText(SBatchFileListPromptLabel);
    FileList->setHeaderLabels({SBatchSrcFileNameColumn, SBatchDstFileNameColumn, SBatchRepairStatusColumn});
    btnAddFiles->setText(SAddFilesCaption);
    btnSearchFiles->setText(SSearchFilesCaption);
    btnRemoveFiles->setText(SRemoveFilesCaption);
    btnRemoveAll->setText(SRemoveAllCaption);
    btnOptionsSubTab->setText(SOptionsSubTabCaption);
    btnAdvOptionsSubTab->setText(SAdvancedOptionsSubTabCaption);
    labTempDir->setText(STempDirPromptLabel);
    labBufSize->setText(SInternalBufSizeLabel);
    labBufSizeUnit->setText(SSizeByteUnit);
    chkAutoUpdate->setText(SAutoUpdate);
    labLanguage->setText(SLanguagePromptLabel);
    labVersionPrompt->setText(SVersionPrompt);
    labHomepagePrompt->setText(SHomepagePrompt);
    labSupportCenterPrompt->setText(SSupportCenterPrompt);
    labCopyright->setText(FormatText(SCopyright, {QDate::currentDate().year()}));
    labCopyrightNotice->setText(SCopyrightNotice);
    // Both links are localized for the language in force.
    labHomepage->setText(AppLang->LocalizeURL(ProductURL));
    labSupportCenter->setText(AppLang->LocalizeURL(SupportURL));

    btnRepairTab->setToolTip(SbtnRepairTabHint);
    btnBatchRepairTab->setToolTip(SbtnBatchRepairTabHint);
    btnOptionsTab->setToolTip(SbtnOptionsTabHint);
    btnAboutTab->setToolTip(SbtnAboutTabHint);
    txtSrcFile->setToolTip(StxtSrcFileHint);
    btnSrcMore->setToolTip(SbtnSrcMoreHint);
    btnSrcSearch->setToolTip(SbtnSrcSearchHint);
    txtDstFile->setToolTip(StxtDstFileHint);
    btnDstMore->setToolTip(SbtnDstMoreHint);
    btnAddFiles->setToolTip(SbtnAddFilesHint);
    btnSearchFiles->setToolTip(SbtnSearchFilesHint);
    btnRemoveFiles->setToolTip(SbtnRemoveFilesHint);
    btnRemoveAll->setToolTip(SbtnRemoveAllHint);

    InitHeaderAndAbout();
}

// A run's progress and elapsed time outlive a language change: they are shown again in the new
// language, and the run's timer goes on. An idle workflow shows zero.
void TMendoMainForm::ApplyProgressTexts(bool running, const QProgressBar* gauge, QLabel* percent, QLabel* elapsed, const QDateTime& start)
{
    if (running) {
        // The percentage comes from the bar's current value, so a bar at 42 gives the pattern
        // filled in with 42.
        percent->setText(FormatText(SGaugePercentCompleted, {gauge->value()}));
        // The elapsed time runs from the start time the run recorded up to now.
        elapsed->setText(ElapsedText(SConsumedTimeLabel, start, QDateTime::currentDateTime()));
    } else {
        percent->setText(FormatText(SGaugePercentCompleted, {0}));
        elapsed->setText(FormatElapsedTime(SConsumedTimeLabel, 0));
    }
}

void TMendoMainForm::InitHeaderAndAbout()
{
    btnFacebookImage->show();
    labTitle->setText(QApplication::applicationDisplayName());
    labVersion->setText(GetFileVersionStr(ProgramFilePath(), 2));
}

qint64 TMendoMainForm::GetFileSize64(const QString& path)
{
    const QFileInfo info(path);
    // A folder or a missing path counts as size 0.
    return info.isFile() ? info.size() : 0;
}

bool TMendoMainForm::CanCreateDstDir()
{
    // The base checks from here on accept everything, and a product overrides the ones it needs.
    return true;
}

bool TMendoMainForm::IsValidDstFileExt(const QString&)
{
    return true;
}

bool TMendoMainForm::DstFileExists(const QString& dstFile)
{
    // This is also true when the name is a folder.
    return QFileInfo::exists(dstFile);
}

bool TMendoMainForm::HasEnoughSpaceForDst(const QString&, const QString&)
{
    return true;
}

bool TMendoMainForm::IsValidTempDir(const QString&)
{
    return true;
}

bool TMendoMainForm::HasEnoughSpaceForTemp(const QString&, const QString&)
{
    return true;
}

}  // namespace mendo
