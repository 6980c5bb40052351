// The search window's widgets: header, criteria, the advanced options and the results with their buttons.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>

#include "MendoUtils.h"
#include "controls/MendoPanel.h"
#include "controls/NamedWidget.h"
#include "search/SearchFrm.h"

namespace mendo {
namespace {

// A spin box that takes 0 up to maximum, so negative sizes or day counts cannot be entered.
QSpinBox* SpinEdit(const char* name, int maximum)
{
    auto* edit = MakeNamed<QSpinBox>(name);
    edit->setRange(0, maximum);
    return edit;
}

// A group whose caption is its check box, off at first.
QGroupBox* CheckedGroup(const char* name)
{
    auto* group = MakeNamed<QGroupBox>(name);
    group->setCheckable(true);
    group->setChecked(false);
    return group;
}

// A label that shows its text as it is: folder names are never markup.
QLabel* PlainLabel(const char* name)
{
    auto* label = MakeNamed<QLabel>(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The widgets are stacked top to bottom in the order they are added: header, criteria, advanced
// options, results. The root layout has no margins or spacing, so the header panel reaches the
// window's edges.
void TSearchForm::BuildUi()
{
    setObjectName(QStringLiteral("SearchForm"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    palHeader = MakeNamed<TMendoPanel>("palHeader");
    // The header keeps this height however the window is resized.
    palHeader->setFixedHeight(74);
    palHeader->SetTransparent(true);  // the skin's header band shows through
    auto* header = new QHBoxLayout(palHeader);
    imgIcon = MakeNamed<QLabel>("imgIcon");
    // The icon is the application's window icon, drawn at 48 by 48.
    imgIcon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    labTitle = PlainLabel("labTitle");
    header->addWidget(imgIcon);
    header->addWidget(labTitle, 1);
    root->addWidget(palHeader);
    root->addWidget(BuildCriteria());
    root->addWidget(BuildAdvancedOptions());
    // Only the results get a stretch factor, so any extra height goes to the list while the
    // criteria and options keep their size.
    root->addWidget(BuildResults(), 1);
}

// The criteria sit on a three-row grid: the file name spans columns 1 and 2, the folder takes
// column 1 with its browse button in column 2, and the check box and the options button share row
// 2. The Search button fills column 3 across all three rows.
QWidget* TSearchForm::BuildCriteria()
{
    auto* palOptions = MakeNamed<QWidget>("palOptions");
    auto* grid = new QGridLayout(palOptions);
    labSearchFileNamePrompt = MakeNamed<QLabel>("labSearchFileNamePrompt");
    cmbFileName = MakeNamed<QComboBox>("cmbFileName");
    labSearchInPrompt = MakeNamed<QLabel>("labSearchInPrompt");
    cmbDirectory = MakeNamed<QComboBox>("cmbDirectory");
    // The folder box is editable so a path can be typed. NoInsert keeps a typed path out of the
    // drop-down list when Enter is pressed.
    cmbDirectory->setEditable(true);
    cmbDirectory->setInsertPolicy(QComboBox::NoInsert);
    btnSelectDir = MakeNamed<QPushButton>("btnSelectDir", QStringLiteral("..."));
    // Without this, the browse button would become the default once it had focus, and Enter would
    // open the folder picker instead of searching.
    btnSelectDir->setAutoDefault(false);
    chkSearchSubDirs = MakeNamed<QCheckBox>("chkSearchSubDirs");
    chkSearchSubDirs->setChecked(true);
    labAdvOptionsPrompt = MakeNamed<QLabel>("labAdvOptionsPrompt");
    // The ampersand makes + the button's access key; the button shows only +.
    btnAdvOptions = MakeNamed<QPushButton>("btnAdvOptions", QStringLiteral("&+"));
    btnAdvOptions->setAutoDefault(false);
    btnSearch = MakeNamed<QPushButton>("btnSearch");
    btnSearch->setProperty("skinElement", QStringLiteral("startbutton"));
    btnSearch->setDefault(true);  // Enter starts or stops a search
    btnSearch->setMinimumHeight(56);
    // With buddies, each label's access key moves focus to its control.
    labSearchFileNamePrompt->setBuddy(cmbFileName);
    labSearchInPrompt->setBuddy(cmbDirectory);
    labAdvOptionsPrompt->setBuddy(btnAdvOptions);

    grid->addWidget(labSearchFileNamePrompt, 0, 0);
    grid->addWidget(cmbFileName, 0, 1, 1, 2);
    grid->addWidget(labSearchInPrompt, 1, 0);
    grid->addWidget(cmbDirectory, 1, 1);
    grid->addWidget(btnSelectDir, 1, 2);
    auto* below = new QHBoxLayout;
    below->addWidget(chkSearchSubDirs);
    below->addSpacing(20);
    below->addWidget(labAdvOptionsPrompt);
    below->addWidget(btnAdvOptions);
    below->addStretch(1);
    grid->addLayout(below, 2, 1, 1, 2);
    grid->addWidget(btnSearch, 0, 3, 3, 1);
    // Only the folder and file name column widens with the window.
    grid->setColumnStretch(1, 1);

    connect(btnSearch, &QPushButton::clicked, this, &TSearchForm::btnSearchClick);
    connect(btnSelectDir, &QPushButton::clicked, this, &TSearchForm::btnSelectDirClick);
    connect(btnAdvOptions, &QPushButton::clicked, this, &TSearchForm::btnAdvOptionsClick);
    return palOptions;
}

// The three groups start unchecked, and the panel starts hidden and disabled. Every toggle of a
// group or of a size or time check box re-runs SetAdvOptControls, so that method sees every change
// of these checks.
QWidget* TSearchForm::BuildAdvancedOptions()
{
    palAdvOptions = MakeNamed<QWidget>("palAdvOptions");
    auto* row = new QHBoxLayout(palAdvOptions);

    gbFileSize = CheckedGroup("gbFileSize");
    auto* size = new QGridLayout(gbFileSize);
    chkFileMinSize = MakeNamed<QCheckBox>("chkFileMinSize");
    txtMinSize = SpinEdit("txtMinSize", 1073741824);
    labSizeKBUnit1 = MakeNamed<QLabel>("labSizeKBUnit1");
    chkFileMaxSize = MakeNamed<QCheckBox>("chkFileMaxSize");
    txtMaxSize = SpinEdit("txtMaxSize", 1073741824);
    labSizeKBUnit2 = MakeNamed<QLabel>("labSizeKBUnit2");
    size->addWidget(chkFileMinSize, 0, 0);
    size->addWidget(txtMinSize, 0, 1);
    size->addWidget(labSizeKBUnit1, 0, 2);
    size->addWidget(chkFileMaxSize, 1, 0);
    size->addWidget(txtMaxSize, 1, 1);
    size->addWidget(labSizeKBUnit2, 1, 2);

    gbFileAttr = CheckedGroup("gbFileAttr");
    auto* attributes = new QGridLayout(gbFileAttr);
    chkFileReadOnlyAttr = MakeNamed<QCheckBox>("chkFileReadOnlyAttr");
    chkFileHiddenAttr = MakeNamed<QCheckBox>("chkFileHiddenAttr");
    chkFileSystemAttr = MakeNamed<QCheckBox>("chkFileSystemAttr");
    chkFileArchiveAttr = MakeNamed<QCheckBox>("chkFileArchiveAttr");
    attributes->addWidget(chkFileReadOnlyAttr, 0, 0);
    attributes->addWidget(chkFileHiddenAttr, 0, 1);
    attributes->addWidget(chkFileSystemAttr, 1, 0);
    attributes->addWidget(chkFileArchiveAttr, 1, 1);

    gbFileTime = CheckedGroup("gbFileTime");
    auto* times = new QGridLayout(gbFileTime);
    chkFileCreatedTime = MakeNamed<QCheckBox>("chkFileCreatedTime");
    txtFileCreatedTime = SpinEdit("txtFileCreatedTime", 999);
    chkFileLastAccessedTime = MakeNamed<QCheckBox>("chkFileLastAccessedTime");
    txtFileLastAccessedTime = SpinEdit("txtFileLastAccessedTime", 999);
    chkFileModifiedTime = MakeNamed<QCheckBox>("chkFileModifiedTime");
    txtFileModifiedTime = SpinEdit("txtFileModifiedTime", 999);
    // Each row is laid out in the order created, last accessed, modified. For example, i = 1 puts
    // chkFileLastAccessedTime, txtFileLastAccessedTime and labDays[1] (named labDays2) on grid row
    // 1.
    const std::pair<QCheckBox*, QSpinBox*> timeRows[] = {{chkFileCreatedTime, txtFileCreatedTime},
                                                         {chkFileLastAccessedTime, txtFileLastAccessedTime},
                                                         {chkFileModifiedTime, txtFileModifiedTime}};
    for (int i = 0; i < 3; ++i) {
        // Index 0, 1 and 2 get the names labDays1, labDays2 and labDays3.
        labDays[i] = MakeNamed<QLabel>(i == 0 ? "labDays1" : i == 1 ? "labDays2" : "labDays3");
        times->addWidget(timeRows[i].first, i, 0);
        times->addWidget(timeRows[i].second, i, 1);
        times->addWidget(labDays[i], i, 2);
    }

    for (QGroupBox* group : {gbFileSize, gbFileAttr, gbFileTime}) {
        // Each group has the same stretch, so the three share the panel's width equally.
        row->addWidget(group, 1);
        connect(group, &QGroupBox::toggled, this, &TSearchForm::SetAdvOptControls);
    }
    for (QCheckBox* check : {chkFileMinSize, chkFileMaxSize, chkFileCreatedTime, chkFileLastAccessedTime, chkFileModifiedTime})
        connect(check, &QCheckBox::toggled, this, &TSearchForm::SetAdvOptControls);
    palAdvOptions->hide();
    // While the panel is disabled, none of its controls can take focus or input.
    palAdvOptions->setEnabled(false);
    return palAdvOptions;
}

// The results page holds the progress band, then the list with its prompt, then the button row.
QWidget* TSearchForm::BuildResults()
{
    auto* palResults = MakeNamed<QWidget>("palResults");
    auto* page = new QVBoxLayout(palResults);

    palProgress = MakeNamed<TMendoPanel>("palProgress");
    auto* progress = new QGridLayout(palProgress);
    labProgress = PlainLabel("labProgress");
    Gauge = MakeNamed<QProgressBar>("Gauge");
    Gauge->setTextVisible(false);
    // With a range of 0 to 1, the bar stays out of Qt's busy mode, which a range of 0 to 0 would
    // start.
    Gauge->setRange(0, 1);
    labCurSearchDir = PlainLabel("labCurSearchDir");
    // A long folder name is cut at the window's edge instead of widening the window.
    labCurSearchDir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labConsumedTimePrompt = PlainLabel("labConsumedTimePrompt");
    labConsumedTime = PlainLabel("labConsumedTime");
    progress->addWidget(labProgress, 0, 0);
    progress->addWidget(Gauge, 0, 1);
    progress->addWidget(labConsumedTimePrompt, 0, 2);
    progress->addWidget(labConsumedTime, 0, 3);
    // The current folder gets a row of its own across all four columns, under the gauge and the
    // elapsed time.
    progress->addWidget(labCurSearchDir, 1, 0, 1, 4);
    // Only the gauge's column widens with the window.
    progress->setColumnStretch(1, 1);
    page->addWidget(palProgress);

    labSearchResultsPrompt = MakeNamed<QLabel>("labSearchResultsPrompt");
    fl = MakeNamed<QTreeWidget>("fl");
    // The list is flat, with no tree lines. Uniform row heights let Qt skip measuring each of the
    // thousands of rows.
    fl->setRootIsDecorated(false);
    fl->setUniformRowHeights(true);
    // A click selects whole rows, which is what SelectedPaths reads.
    fl->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows cannot be edited, so the folder and name that SelectedPaths joins are always the ones
    // found.
    fl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column count follows the TResultColumn enum, whose last member is kResultColumns.
    fl->setColumnCount(kResultColumns);
    // The times take a little more than their design width: a date and a time with seconds.
    const int widths[kResultColumns] = {140, 330, 100, 150, 150, 150};
    for (int column = 0; column < kResultColumns; ++column)
        fl->header()->resizeSection(column, widths[column]);
    labSearchResultsPrompt->setBuddy(fl);
    page->addWidget(labSearchResultsPrompt);
    page->addWidget(fl, 1);

    auto* buttons = new QHBoxLayout;
    btnHelp = MakeNamed<QPushButton>("btnHelp");
    btnAddSelected = MakeNamed<QPushButton>("btnAddSelected");
    btnSelectAll = MakeNamed<QPushButton>("btnSelectAll");
    btnUnselectAll = MakeNamed<QPushButton>("btnUnselectAll");
    btnClose = MakeNamed<QPushButton>("btnClose");
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    // These buttons never become the default, so Enter still reaches btnSearch even while one of
    // them has focus.
    for (QPushButton* button : {btnAddSelected, btnSelectAll, btnUnselectAll, btnClose}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    page->addLayout(buttons);

    connect(btnAddSelected, &QPushButton::clicked, this, &TSearchForm::btnAddSelectedClick);
    connect(btnSelectAll, &QPushButton::clicked, this, &TSearchForm::btnSelectAllClick);
    connect(btnUnselectAll, &QPushButton::clicked, this, &TSearchForm::btnUnselectAllClick);
    connect(btnClose, &QPushButton::clicked, this, &TSearchForm::btnCloseClick);
    // The Help button calls OpenHelpFile with this window.
    connect(btnHelp, &QPushButton::clicked, this, [this] { OpenHelpFile(this); });
    AddHelpKey(this);
    return palResults;
}

}  // namespace mendo
