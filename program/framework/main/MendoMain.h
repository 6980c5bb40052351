// The framework's main window: tabs, options, languages, the engine's reports and the single-file repair workflow.
#pragma once

#include <QButtonGroup>
#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "controls/FileDialog.h"
#include "controls/SkinData.h"
#include "controls/SkinMessageBox.h"
#include "dialogs/SaveLogDlg.h"
#include "kstrn.h"
#include "main/BatchListIndex.h"
#include "main/ReportChannel.h"
#include "settings/MendoSetting.h"
#include "text/AppLang.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace mendo {

class IniReader;
class TDragEdit;
class TLinkLabel;
class TLogView;
class TMendoPanel;
class TSearchForm;

class TMendoMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMendoMainForm(QWidget* parent = nullptr);
    ~TMendoMainForm() override;

    // Creation and destruction run outside the constructor and destructor, so that the
    // product's hooks are in force; arguments are the command-line parameters after the program.
    void FormCreate(const QStringList& arguments);
    void FormDestroy();
    // The system asks the program to end: a running repair stops without a question, its
    // temporary file goes, open dialogs close, and then the window closes.
    void Terminate();

    TReportChannel& GetHFormWnd() { return FHFormWnd; }
    virtual void GetRepairOptionsStruct(TOptionsStruct& options);
    int GetActiveMainTabIndex() const { return FActiveMainTabIndex; }
    int GetActiveSubTabIndex() const { return FActiveSubTabIndex; }
    void LoadLangStrings();
    void InitImageButtonSkin();

    // The window's one message-box component.
    const SkinMessageBox& MessageBox() const { return bsSkinMessage; }
    // The lines of the repair log.
    QStringList LogLines() const;

    // The automatic update check, for the program to attach to AfterShow: it runs when the option is on,
    // never when the command line asked to end after its repair (/E) or the program is ending, and a
    // running repair or batch, with its result, comes first.
    void CheckUpdateAfterShow();

    // WM_AFTERSHOW (WM_USER + 2000): posted by the first showing, for work that starts once the window is on screen.
    static constexpr QEvent::Type kAfterShowEvent = static_cast<QEvent::Type>(QEvent::User + 2000);

signals:
    // The first showing is done; the update check hooks in here.
    void AfterShow();

protected:
    // ---- hooks of the product ----
    virtual void ProcessRepairMessage(std::uint32_t code, void* param, bool& handled) = 0;
    virtual QString GetDefaultDstFileName(const QString& srcFile) = 0;
    virtual bool DstIsFile() = 0;
    virtual bool CanCreateDstDir();
    virtual bool IsValidDstFileExt(const QString& dstFile);
    virtual bool DstFileExists(const QString& dstFile);
    virtual bool HasEnoughSpaceForDst(const QString& srcFile, const QString& dstFile);
    virtual bool IsValidTempDir(const QString& folder);
    virtual bool HasEnoughSpaceForTemp(const QString& srcFile, const QString& folder);
    virtual int DoRepair(const QString& srcFile, const QString& dstFile) = 0;
    virtual void BeginRepair(const QString& srcFile, const QString& dstFile);
    virtual void EndRepair();
    virtual void EnableInputControls(bool enable);
    virtual void GetSuccessMessage(const QString& srcFile, const QString& dstFile, QString& text) = 0;
    virtual void GetResultMessage(const QString& srcFile, const QString& dstFile, bool& asMessageBox, QString& text, bool stopped,
                                  bool succeeded);
    virtual std::unique_ptr<QDialog> CreateResultForm(const QString& text) = 0;
    virtual void ShowResultForm(const QString& text);
    virtual bool CanOpenFixedFile() = 0;
    virtual void AfterFormCreate() = 0;
    virtual void AfterFormShow() {}
    virtual void AfterFormDestroy() = 0;
    virtual void ReadLangStrings(const IniReader& reader);
    virtual void ApplyUIStrings();
    virtual void LoadOptions();
    virtual void SaveOptions();
    virtual void AddSettingInfo(QStringList& lines) = 0;
    virtual qint64 GetFileSize64(const QString& path);
    virtual void DoMainTabChange(int /*index*/) {}
    virtual void DoSubTabChange(int /*index*/) {}
    virtual void BeginBatchRepair() {}
    virtual void EndBatchRepair() {}
    virtual void BeforeFormShow() {}
    virtual void DoLangChange() {}

    // A single-file repair or a batch has ended and the window is idle again: what waited for the end of
    // the run (the update check) starts now.
    void RunEnded();

    // ---- for the product's DoRepair ----
    // Runs the job while the window keeps handling its events and the engine's reports; a confirmed
    // stop becomes the job's interruption request. Returns when the job has ended.
    void WaitForJob(QThread& job);
    bool IsStopping() const { return FIsStopping || FIsBatchStopping; }
    void AppendLog(const QString& line);
    // An engine log line: a running count updates its row instead of adding one.
    void AppendCountLog(const QString& line);
    // The window's open dialog, where it was left; the chosen file, or empty.
    QString ExecuteOpenDialog();

    // ---- workflow, for tests and the command line ----
    void btnRepairClick();
    // The batch tab: start or stop, and filling the list.
    void btnRepairFilesClick();
    void btnAddFilesClick();
    void btnRemoveFilesClick();
    void btnRemoveAllClick();
    // Appends the file with its default output, unless the list holds it already (an error box then).
    void AddFileToList(const QString& path);
    void MainTabChange(int index);
    void SubTabChange(int index);

    // ---- the search window ----
    // Shows the search window modally, single or multiple selection; the chosen files' paths, or none.
    QStringList ShowSearchForm(bool multiSelect);
    void btnSrcSearchClick();
    void btnSearchFilesClick();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

    // The elapsed-time text of a pattern for the time since start.
    static QString ElapsedText(const QString& pattern, const QDateTime& start, const QDateTime& now);

    // ---- components ----
    QLabel* imgBanner;
    QWidget* palRightHeader;
    QPushButton* btnRepairTab;
    QPushButton* btnBatchRepairTab;
    QPushButton* btnOptionsTab;
    QPushButton* btnAboutTab;
    QButtonGroup* grpMainTabs;
    QPushButton* btnFacebookImage;
    QStackedWidget* pcMain;
    TMendoPanel* palRepairTab;
    TMendoPanel* palBatchRepairTab;
    TMendoPanel* palOptionsTab;
    TMendoPanel* palOptionsSubTab;
    TMendoPanel* palAdvOptionsSubTab;
    TMendoPanel* palAboutTab;
    QStackedWidget* pcOptions;
    QWidget* palSubTabs;
    QPushButton* btnOptionsSubTab;
    QPushButton* btnAdvOptionsSubTab;
    QButtonGroup* grpSubTabs;
    QWidget* palLeftFooter;
    QPushButton* btnFeedback;
    QPushButton* btnFacebook;
    QPushButton* btnHelp;
    // Repair page
    QLabel* labSelSrcFile;
    TDragEdit* txtSrcFile;
    QPushButton* btnSrcMore;
    QPushButton* btnSrcSearch;
    QLabel* labSelDstFile;
    QLineEdit* txtDstFile;
    QPushButton* btnDstMore;
    QPushButton* btnRepair;
    QWidget* palProgress;
    QLabel* labProgress;
    QProgressBar* Gauge;
    QLabel* labConsumedTimePrompt;
    QLabel* labConsumedTime;
    QLabel* labRepairLogPrompt;
    TLogView* txtRepairLog;
    QPushButton* btnSaveLog;
    // Batch page
    QLabel* labBatchProgress;
    QProgressBar* BatchGauge;
    QLabel* labBatchConsumedTimePrompt;
    QLabel* labBatchConsumedTime;
    QLabel* labBatchFileListPrompt;
    QTreeWidget* FileList;
    QPushButton* btnRepairFiles;
    QPushButton* btnAddFiles;
    QPushButton* btnSearchFiles;
    QPushButton* btnRemoveFiles;
    QPushButton* btnRemoveAll;
    QPushButton* btnBatchSaveLog;
    // Options pages
    QVBoxLayout* layOptions;     // the product adds its controls below chkOpenFixed
    QVBoxLayout* layAdvOptions;  // and its advanced ones below the language
    QCheckBox* chkOpenFixed;
    QLabel* labTempDir;
    QLineEdit* txtTempDir;
    QPushButton* btnMoreDir;
    QLabel* labBufSize;
    QSpinBox* txtBufSize;
    QLabel* labBufSizeUnit;
    QCheckBox* chkAutoUpdate;
    QLabel* labLanguage;
    QComboBox* cmbLang;
    // About page
    QLabel* imgIcon;
    QLabel* labTitle;
    QLabel* labVersionPrompt;
    QLabel* labVersion;
    QLabel* labCopyright;
    QLabel* labHomepagePrompt;
    TLinkLabel* labHomepage;
    QLabel* labSupportCenterPrompt;
    TLinkLabel* labSupportCenter;
    QLabel* labCopyrightNotice;
    TLinkLabel* imgLogo;
    // Non-visual
    // Where the open and the save dialog were left: they open there again. The source, the sample
    // file and added files share the open dialog.
    FileDialogPlace OpenDialogPlace;
    FileDialogPlace SaveDialogPlace;
    TSaveLogDialog SaveLogDialog;
    QAction* HelpContents;  // F1
    QTimer Timer;
    QTimer BatchTimer;
    SkinMessageBox bsSkinMessage;
    SkinData bsSkinData;         // the skin of the controls
    SkinData bsDialogSkinData;   // the skin of the dialogs this window opens
    SkinData bsImageButtonSkin;  // the language's image-button skin
    SkinTexts bsResourceTexts;   // the skin's dialog texts in force
    // Created once at start-up, after the texts are loaded; hidden between uses.
    TSearchForm* SearchForm = nullptr;

    // ---- state ----
    bool FInRepair = false;
    bool FIsStopping = false;
    bool FCloseWhenIdle = false;  // the program is to end once the run is over
    bool FInBatchRepair = false;
    bool FIsBatchStopping = false;
    bool FCheckSrcFileExists = false;
    QDateTime FStartTime;
    QDateTime FBatchStartTime;
    int FActiveMainTabIndex = 0;
    int FActiveSubTabIndex = 0;
    TReportChannel FHFormWnd;
    std::unique_ptr<TMendoSetting> FSetting;
    std::unique_ptr<TAppLang> AppLang;

private:
    void BuildUi();
    void CreateSearchForm();
    // The program is ending: an open search window closes at once, its search stopped.
    void CloseSearchForm();
    QWidget* BuildHeader();
    QWidget* BuildRepairPage();
    QWidget* BuildBatchPage();
    QWidget* BuildOptionsPages();
    QWidget* BuildAboutPage();
    QWidget* BuildFooter();
    void InitHeaderAndAbout();
    void ApplyProgressTexts(bool running, const QProgressBar* gauge, QLabel* percent, QLabel* elapsed, const QDateTime& start);
    void HandleCommandLine(const QStringList& arguments);

    void DispatchRepairMessage(std::uint32_t code, void* param);
    void UpdateGauge(int value, QProgressBar* gauge, QLabel* label);
    void cmbLangChange();
    void btnMoreDirClick();
    void btnSrcMoreClick();
    void btnDstMoreClick();
    void txtSrcFileChange(const QString& text);
    void TimerTimer();
    void RunSingleRepair(const QString& srcText, const QString& dstText);
    bool ConfirmOutput(const QString& dstText);
    void WriteRepairEndLog();
    void AbortLine(const QString& srcText);
    void Restore();
    bool EnsureTempDir(const QString& folder);
    static void SetRunLook(QPushButton* button, bool running);

    // The batch run (one question kind per remembered pair of "to All" answers).
    enum class BatchQuestion { InvalidExt, MissingFolder, ExistingFile, DstSpace, TempSpace };
    enum class ItemVerdict { Go, Skip, Cancel };
    struct ToAllAnswers {
        bool yes = false;
        bool no = false;
    };
    void RunBatch();
    // False when the user cancelled the run at this item.
    bool RunBatchItem(QTreeWidgetItem* item, int position, int count, const FileSet& sources);
    ItemVerdict CheckBatchItem(const QString& srcFile, const QString& dstFile, const FileSet& sources);
    // The checks of an output file for a single repair and a batch alike, in the design's order: its
    // extension, its folder (made when missing), whether a file can be made there, an existing file.
    // `ask` puts a question; Go, or how the item ends (an error box ends it as Skip).
    ItemVerdict CheckOutputFile(const QString& dstFile, const std::function<ItemVerdict(BatchQuestion, const QString&)>& ask);
    ItemVerdict AskBatch(BatchQuestion kind, const QString& question);
    void MarkFileAborted(QTreeWidgetItem* item, const QString& srcFile);
    void MarkFileSkipped(QTreeWidgetItem* item, const QString& srcFile);
    void MarkFile(QTreeWidgetItem* item, const QString& logLine, const QString& status);
    void BatchRestore();
    void BatchTimerTimer();
    void FileListKeyDown(QKeyEvent* event);

    // Links, help and log saving: MendoMainLinks.cpp and MendoMainLog.cpp.
    void ConnectLinksAndHelp();
    void OpenLink(const QString& url);
    void labHomepageClick();
    void labSupportCenterClick();
    void imgLogoClick();
    void btnFacebookClick();
    void btnFeedbackClick();
    void btnHelpClick();
    void FormHelp();
    void ConnectLogSaving();
    void btnSaveLogClick();
    void BuildFullLog(QStringList& lines);

    bool FShown = false;
    TBatchListIndex FListedFiles;
    std::array<ToAllAnswers, 5> FBatchAnswers;
    int FBatchSuccessCount = 0;
    bool FEndAfterCommandLine = false;  // the command line asked to end after its repair
    bool FUpdateCheckWaiting = false;   // the update check waits for the run to end
};

}  // namespace mendo
