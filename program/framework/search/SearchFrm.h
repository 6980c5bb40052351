// The search window: finds WAV files by name, size, attributes and times, and hands the chosen ones back.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <memory>

#include "controls/SkinData.h"
#include "controls/SkinMessageBox.h"
#include "search/FoundFile.h"
#include "search/SearchResults.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace mendo {

class TFileWalker;
class TMendoPanel;
struct TSearchCriteria;

// Created once and hidden between uses: its results stay until the next search starts. The caller
// sets Tag to 0, shows it with exec(), and takes SelectedPaths() when Tag is no longer 0.
class TSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TSearchForm(QWidget* parent = nullptr);
    ~TSearchForm() override;

    // Texts, hints and the local hard drives again: at creation and after a change of language.
    void InitUI();
    // Empties the list and resets the progress band.
    void ClearSearchResults();
    // The first skins given decide the look; later calls change nothing.
    void SetSkins(const SkinData* formSkinData, const SkinData* ctrlSkinData, const SkinData* dialogSkinData);
    // Several rows can be selected (the batch list) or one (the file to repair).
    void SetMultiSelect(bool isMultiSelect);

    // The hand-back flag: 1 once the window has closed through Add Selected with rows selected.
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    // Folder, delimiter and name of every selected row, in list order.
    QStringList SelectedPaths() const;
    bool InSearch() const { return FInSearch; }
    // Closing from outside (the program ends): a running search stops without a word, nothing is handed back.
    void reject() override;

    // The results list: file name as caption, folder as first sub-item, then size and times.
    QTreeWidget* fl;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildUi();
    QWidget* BuildCriteria();
    QWidget* BuildAdvancedOptions();
    QWidget* BuildResults();
    bool ReadCriteria(TSearchCriteria& criteria);

    void btnSearchClick();
    void btnSelectDirClick();
    void btnAdvOptionsClick();
    void SetAdvOptControls();
    void btnSelectAllClick();
    void btnUnselectAllClick();
    void btnAddSelectedClick();
    void btnCloseClick();
    void TimerTimer();
    void lfFound(const TFoundFiles& files);
    void AddPendingRows();
    void lfDirChange(const QString& folder);
    void lfWalkEnded();
    void lfFinished();
    void lfCancel();
    void lfEnd();
    void EndSearch();

    TMendoPanel* palHeader;
    QLabel* imgIcon;
    QLabel* labTitle;
    QLabel* labSearchFileNamePrompt;
    QComboBox* cmbFileName;
    QLabel* labSearchInPrompt;
    QComboBox* cmbDirectory;
    QPushButton* btnSelectDir;
    QCheckBox* chkSearchSubDirs;
    QLabel* labAdvOptionsPrompt;
    QPushButton* btnAdvOptions;
    QPushButton* btnSearch;
    QWidget* palAdvOptions;
    QGroupBox* gbFileSize;
    QCheckBox* chkFileMinSize;
    QSpinBox* txtMinSize;
    QCheckBox* chkFileMaxSize;
    QSpinBox* txtMaxSize;
    QLabel* labSizeKBUnit1;
    QLabel* labSizeKBUnit2;
    QGroupBox* gbFileAttr;
    QCheckBox* chkFileReadOnlyAttr;
    QCheckBox* chkFileHiddenAttr;
    QCheckBox* chkFileSystemAttr;
    QCheckBox* chkFileArchiveAttr;
    QGroupBox* gbFileTime;
    QCheckBox* chkFileCreatedTime;
    QSpinBox* txtFileCreatedTime;
    QCheckBox* chkFileLastAccessedTime;
    QSpinBox* txtFileLastAccessedTime;
    QCheckBox* chkFileModifiedTime;
    QSpinBox* txtFileModifiedTime;
    QLabel* labDays[3];
    TMendoPanel* palProgress;
    QLabel* labProgress;
    QProgressBar* Gauge;
    QLabel* labCurSearchDir;
    QLabel* labConsumedTimePrompt;
    QLabel* labConsumedTime;
    QLabel* labSearchResultsPrompt;
    QPushButton* btnHelp;
    QPushButton* btnAddSelected;
    QPushButton* btnSelectAll;
    QPushButton* btnUnselectAll;
    QPushButton* btnClose;
    QTimer Timer;
    SkinMessageBox bsSkinMessage;
    SkinData bsFormSkinData;
    SkinData bsCtrlSkinData;
    SkinData bsDialogSkinData;

    std::unique_ptr<TSearchResults> m_results;
    std::unique_ptr<TFileWalker> m_walker;
    // Found files wait here and go into the list a slice at a time, so the window keeps up with its
    // own events however fast the walk finds them.
    TFoundFiles m_pending;
    QTimer m_addRows;
    bool FWalkEnded = false;  // the walk's thread is over; the search ends once the list has every file
    QString FHardDrives;
    bool FInSearch = false;
    bool FPromptOnCancel = true;
    bool FStopRequested = false;   // the running walk was asked to end: it ends cancelled
    bool FAddRequested = false;    // Add Selected is closing the window
    bool FCloseWhenEnded = false;  // the user confirmed closing during a search
    QDateTime FStartTime;
    int FTag = 0;
    int FHeightWithoutAdvOptions = 0;
    int FMinimumHeightWithoutAdvOptions = 0;
};

}  // namespace mendo
