// The main window's widgets: header with tabs, the four pages, the options sub-pages and the footer.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <array>

#include "controls/DragEdit.h"
#include "controls/LinkLabel.h"
#include "controls/LogView.h"
#include "controls/MendoPanel.h"
#include "controls/NamedWidget.h"
#include "main/MendoMain.h"

namespace mendo {
namespace {

// A tab button keeps the room of its caption in bold: the skin draws the selected tab bold, and
// selecting a tab then neither cuts the end of its caption nor changes its width.
class TTabButton : public QPushButton {
public:
    // Adds to the base hint the extra width the caption needs in bold. Example: a caption 60 px
    // wide plain and 66 px bold gives a hint 6 px wider; max keeps a font whose bold is not wider
    // from shrinking the button. TextShowMnemonic measures the caption as drawn, without the
    // ampersand of its mnemonic.
    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setBold(true);
        const int boldWidth = QFontMetrics(bold).size(Qt::TextShowMnemonic, text()).width();
        const int plainWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
        return QPushButton::sizeHint() + QSize(std::max(0, boldWidth - plainWidth), 0);
    }
};

QPushButton* TabButton(const char* name, QButtonGroup* group, int tag)
{
    auto* button = MakeNamed<TTabButton>(name);
    // Checkable buttons in a QButtonGroup, which is exclusive by default, act as tabs: checking
    // one unchecks the others.
    button->setCheckable(true);
    // StrongFocus lets the tab take the focus both by the Tab key and by a click.
    button->setFocusPolicy(Qt::StrongFocus);
    // The tag becomes the button's id in the group, the value idClicked passes to the tab handler;
    // the ids in this file start at 1.
    group->addButton(button, tag);
    return button;
}

// The progress block of a workflow: the percentage, the gauge and the elapsed time, named as given.
QGridLayout* ProgressPanel(const std::array<const char*, 4>& names, QLabel*& percent, QProgressBar*& gauge, QLabel*& timePrompt,
                           QLabel*& time)
{
    // The layout is returned without a parent; the caller sets it on a widget or adds it to a
    // layout, which takes it over. The widgets come back through the reference parameters, so each
    // workflow fills its own members.
    auto* grid = new QGridLayout;
    percent = MakeNamed<QLabel>(names[0]);
    gauge = MakeNamed<QProgressBar>(names[1]);
    // The gauge takes the percentage as it is; its own text is hidden, as the percentage label
    // shows the number.
    gauge->setRange(0, 100);
    gauge->setTextVisible(false);
    timePrompt = MakeNamed<QLabel>(names[2]);
    time = MakeNamed<QLabel>(names[3]);
    // Percentage and gauge span both columns; the prompt and the time share the last row, and the
    // stretch of column 1 keeps the time right next to its prompt.
    grid->addWidget(percent, 0, 0, 1, 2);
    grid->addWidget(gauge, 1, 0, 1, 2);
    grid->addWidget(timePrompt, 2, 0);
    grid->addWidget(time, 2, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

TMendoPanel* Page(const char* name)
{
    auto* panel = MakeNamed<TMendoPanel>(name);
    panel->SetTransparent(true);
    return panel;
}

}  // namespace

// Pages are added in the order repair, batch, options, about, at stack indexes 0 to 3. A
// QStackedWidget shows its first page, and BuildHeader checks the repair tab, so both start on the
// repair page.
void TMendoMainForm::BuildUi()
{
    setObjectName(QStringLiteral("MainForm"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(BuildHeader());

    pcMain = MakeNamed<QStackedWidget>("pcMain");
    pcMain->addWidget(BuildRepairPage());
    pcMain->addWidget(BuildBatchPage());
    pcMain->addWidget(BuildOptionsPages());
    pcMain->addWidget(BuildAboutPage());
    // The page stack takes all extra height; header and footer keep their hinted heights.
    root->addWidget(pcMain, 1);
    root->addWidget(BuildFooter());

    // These run after every page and the footer have been built.
    ConnectLinksAndHelp();
    ConnectLogSaving();
}

QWidget* TMendoMainForm::BuildHeader()
{
    auto* header = MakeNamed<QWidget>("palHeader");
    auto* row = new QHBoxLayout(header);
    imgBanner = MakeNamed<QLabel>("imgBanner", QStringLiteral("Kestrune"));
    row->addWidget(imgBanner);
    row->addStretch(1);
    palRightHeader = MakeNamed<QWidget>("palRightHeader");
    auto* tabs = new QHBoxLayout(palRightHeader);
    tabs->setContentsMargins(0, 0, 0, 0);
    grpMainTabs = new QButtonGroup(this);
    btnRepairTab = TabButton("btnRepairTab", grpMainTabs, 1);
    btnBatchRepairTab = TabButton("btnBatchRepairTab", grpMainTabs, 2);
    btnOptionsTab = TabButton("btnOptionsTab", grpMainTabs, 3);
    btnAboutTab = TabButton("btnAboutTab", grpMainTabs, 4);
    for (QAbstractButton* b : grpMainTabs->buttons())
        tabs->addWidget(b);
    // Setting the check from code emits no idClicked, so MainTabChange is not called for the
    // starting tab.
    btnRepairTab->setChecked(true);
    connect(grpMainTabs, &QButtonGroup::idClicked, this, &TMendoMainForm::MainTabChange);
    // The f button sits in the same row, after the four tabs, but outside the group.
    btnFacebookImage = MakeNamed<QPushButton>("btnFacebookImage", QStringLiteral("f"));
    tabs->addWidget(btnFacebookImage);
    row->addWidget(palRightHeader);
    return header;
}

QWidget* TMendoMainForm::BuildRepairPage()
{
    palRepairTab = Page("palRepairTab");
    auto* page = new QVBoxLayout(palRepairTab);
    auto* files = new QGridLayout;
    labSelSrcFile = MakeNamed<QLabel>("labSelSrcFile");
    txtSrcFile = MakeNamed<TDragEdit>("txtSrcFile");
    btnSrcMore = MakeNamed<QPushButton>("btnSrcMore", QStringLiteral("..."));
    btnSrcSearch = MakeNamed<QPushButton>("btnSrcSearch");
    btnSrcSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    labSelDstFile = MakeNamed<QLabel>("labSelDstFile");
    txtDstFile = MakeNamed<QLineEdit>("txtDstFile");
    btnDstMore = MakeNamed<QPushButton>("btnDstMore", QStringLiteral("..."));
    btnRepair = MakeNamed<QPushButton>("btnRepair");
    // A dynamic property, which a style sheet can select on to draw the start button apart from
    // the others.
    btnRepair->setProperty("skinElement", QStringLiteral("startbutton"));
    btnRepair->setMinimumHeight(56);
    // With a buddy, the label's mnemonic moves the focus to its field.
    labSelSrcFile->setBuddy(txtSrcFile);
    labSelDstFile->setBuddy(txtDstFile);
    // Labels share the first column, so every input starts right of the longest label in any language.
    files->addWidget(labSelSrcFile, 0, 0);
    files->addWidget(txtSrcFile, 0, 1);
    files->addWidget(btnSrcMore, 0, 2);
    files->addWidget(btnSrcSearch, 0, 3);
    files->addWidget(labSelDstFile, 1, 0);
    files->addWidget(txtDstFile, 1, 1);
    files->addWidget(btnDstMore, 1, 2);
    // The repair button spans both file rows in the last column; column 1 stretches, so the two
    // fields take the spare width.
    files->addWidget(btnRepair, 0, 4, 2, 1);
    files->setColumnStretch(1, 1);
    page->addLayout(files);

    palProgress = MakeNamed<QWidget>("palProgress");
    // The repair page wraps its progress block in palProgress, one widget for all four.
    palProgress->setLayout(ProgressPanel({"labProgress", "Gauge", "labConsumedTimePrompt", "labConsumedTime"}, labProgress, Gauge,
                                         labConsumedTimePrompt, labConsumedTime));
    page->addWidget(palProgress);

    labRepairLogPrompt = MakeNamed<QLabel>("labRepairLogPrompt");
    txtRepairLog = MakeNamed<TLogView>("txtRepairLog");
    btnSaveLog = MakeNamed<QPushButton>("btnSaveLog");
    page->addWidget(labRepairLogPrompt);
    // The log takes the page's spare height.
    page->addWidget(txtRepairLog, 1);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(btnSaveLog);
    page->addLayout(saveRow);

    connect(btnRepair, &QPushButton::clicked, this, &TMendoMainForm::btnRepairClick);
    connect(btnSrcMore, &QPushButton::clicked, this, &TMendoMainForm::btnSrcMoreClick);
    connect(btnDstMore, &QPushButton::clicked, this, &TMendoMainForm::btnDstMoreClick);
    connect(txtSrcFile, &QLineEdit::textChanged, this, &TMendoMainForm::txtSrcFileChange);
    // A dropped file replaces the whole text; setText emits textChanged, so txtSrcFileChange runs
    // just as for typing.
    txtSrcFile->OnDropFile = [this](QObject*, const QString& file) { txtSrcFile->setText(file); };
    return palRepairTab;
}

QWidget* TMendoMainForm::BuildBatchPage()
{
    palBatchRepairTab = Page("palBatchRepairTab");
    auto* page = new QVBoxLayout(palBatchRepairTab);
    // Here the progress layout goes straight into the page, with no wrapper widget like
    // palProgress on the repair page.
    page->addLayout(ProgressPanel({"labBatchProgress", "BatchGauge", "labBatchConsumedTimePrompt", "labBatchConsumedTime"},
                                  labBatchProgress, BatchGauge, labBatchConsumedTimePrompt, labBatchConsumedTime));
    labBatchFileListPrompt = MakeNamed<QLabel>("labBatchFileListPrompt");
    FileList = MakeNamed<QTreeWidget>("FileList");
    FileList->setRootIsDecorated(false);
    FileList->setUniformRowHeights(true);  // one line a row: a status change measures no row again
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileList->setColumnCount(3);
    // The three columns exist from the line above, so these widths apply: 300, 300 and 189 px.
    FileList->header()->resizeSection(0, 300);
    FileList->header()->resizeSection(1, 300);
    FileList->header()->resizeSection(2, 189);
    FileList->installEventFilter(this);  // Delete and Shift+Delete
    labBatchFileListPrompt->setBuddy(FileList);
    page->addWidget(labBatchFileListPrompt);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(FileList, 1);
    auto* buttons = new QVBoxLayout;
    btnRepairFiles = MakeNamed<QPushButton>("btnRepairFiles");
    btnAddFiles = MakeNamed<QPushButton>("btnAddFiles");
    btnSearchFiles = MakeNamed<QPushButton>("btnSearchFiles");
    btnRemoveFiles = MakeNamed<QPushButton>("btnRemoveFiles");
    btnRemoveAll = MakeNamed<QPushButton>("btnRemoveAll");
    btnBatchSaveLog = MakeNamed<QPushButton>("btnBatchSaveLog");
    // The five actions stack at the top; the stretch pushes the log button to the bottom of the
    // column.
    for (QPushButton* b : {btnRepairFiles, btnAddFiles, btnSearchFiles, btnRemoveFiles, btnRemoveAll})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnBatchSaveLog);
    listRow->addLayout(buttons);
    page->addLayout(listRow, 1);
    connect(btnRepairFiles, &QPushButton::clicked, this, &TMendoMainForm::btnRepairFilesClick);
    connect(btnAddFiles, &QPushButton::clicked, this, &TMendoMainForm::btnAddFilesClick);
    connect(btnRemoveFiles, &QPushButton::clicked, this, &TMendoMainForm::btnRemoveFilesClick);
    connect(btnRemoveAll, &QPushButton::clicked, this, &TMendoMainForm::btnRemoveAllClick);
    // The batch timer's ticks go to BatchTimerTimer; this only connects it and starts nothing.
    connect(&BatchTimer, &QTimer::timeout, this, &TMendoMainForm::BatchTimerTimer);
    return palBatchRepairTab;
}

QWidget* TMendoMainForm::BuildOptionsPages()
{
    palOptionsTab = Page("palOptionsTab");
    auto* row = new QHBoxLayout(palOptionsTab);
    palSubTabs = MakeNamed<QWidget>("palSubTabs");
    auto* strip = new QVBoxLayout(palSubTabs);
    grpSubTabs = new QButtonGroup(this);
    // The options page has its own exclusive group, ids 1 and 2, handled by SubTabChange.
    btnOptionsSubTab = TabButton("btnOptionsSubTab", grpSubTabs, 1);
    btnAdvOptionsSubTab = TabButton("btnAdvOptionsSubTab", grpSubTabs, 2);
    strip->addWidget(btnOptionsSubTab);
    strip->addWidget(btnAdvOptionsSubTab);
    strip->addStretch(1);
    // As with the main tabs, the starting check calls no handler; pcOptions shows its first page,
    // the options sub-page.
    btnOptionsSubTab->setChecked(true);
    connect(grpSubTabs, &QButtonGroup::idClicked, this, &TMendoMainForm::SubTabChange);
    row->addWidget(palSubTabs);

    pcOptions = MakeNamed<QStackedWidget>("pcOptions");
    palOptionsSubTab = Page("palOptionsSubTab");
    layOptions = new QVBoxLayout(palOptionsSubTab);
    chkOpenFixed = MakeNamed<QCheckBox>("chkOpenFixed");
    chkOpenFixed->setChecked(true);
    layOptions->addWidget(chkOpenFixed);
    pcOptions->addWidget(palOptionsSubTab);

    palAdvOptionsSubTab = Page("palAdvOptionsSubTab");
    auto* adv = new QGridLayout(palAdvOptionsSubTab);
    labTempDir = MakeNamed<QLabel>("labTempDir");
    txtTempDir = MakeNamed<QLineEdit>("txtTempDir");
    btnMoreDir = MakeNamed<QPushButton>("btnMoreDir", QStringLiteral("..."));
    labBufSize = MakeNamed<QLabel>("labBufSize");
    txtBufSize = MakeNamed<QSpinBox>("txtBufSize");
    // QSpinBox clamps to 1 through 65536, so the field never holds 0 or a larger number.
    txtBufSize->setRange(1, 65536);
    labBufSizeUnit = MakeNamed<QLabel>("labBufSizeUnit");
    chkAutoUpdate = MakeNamed<QCheckBox>("chkAutoUpdate");
    labLanguage = MakeNamed<QLabel>("labLanguage");
    cmbLang = MakeNamed<QComboBox>("cmbLang");
    labTempDir->setBuddy(txtTempDir);
    labBufSize->setBuddy(txtBufSize);
    labLanguage->setBuddy(cmbLang);
    // A grid of four columns: labels in 0, fields in 1 and 2, the browse button in 3; the check
    // box and layAdvOptions span all four.
    adv->addWidget(labTempDir, 0, 0);
    adv->addWidget(txtTempDir, 0, 1, 1, 2);
    adv->addWidget(btnMoreDir, 0, 3);
    adv->addWidget(labBufSize, 1, 0);
    adv->addWidget(txtBufSize, 1, 1);
    adv->addWidget(labBufSizeUnit, 1, 2);
    adv->addWidget(chkAutoUpdate, 2, 0, 1, 4);
    adv->addWidget(labLanguage, 3, 0);
    adv->addWidget(cmbLang, 3, 1, 1, 2);
    layAdvOptions = new QVBoxLayout;
    // layAdvOptions stays empty here; it holds row 4 across all four columns.
    adv->addLayout(layAdvOptions, 4, 0, 1, 4);
    // Column 2 takes the spare width and row 5, left empty, the spare height, so the rows stay at
    // the top.
    adv->setColumnStretch(2, 1);
    adv->setRowStretch(5, 1);
    pcOptions->addWidget(palAdvOptionsSubTab);
    row->addWidget(pcOptions, 1);
    connect(btnMoreDir, &QPushButton::clicked, this, &TMendoMainForm::btnMoreDirClick);
    return palOptionsTab;
}

QWidget* TMendoMainForm::BuildAboutPage()
{
    palAboutTab = Page("palAboutTab");
    auto* grid = new QGridLayout(palAboutTab);
    imgIcon = MakeNamed<QLabel>("imgIcon");
    labTitle = MakeNamed<QLabel>("labTitle");
    labVersionPrompt = MakeNamed<QLabel>("labVersionPrompt");
    labVersion = MakeNamed<QLabel>("labVersion");
    labCopyright = MakeNamed<QLabel>("labCopyright");
    labHomepagePrompt = MakeNamed<QLabel>("labHomepagePrompt");
    labHomepage = MakeNamed<TLinkLabel>("labHomepage");
    labSupportCenterPrompt = MakeNamed<QLabel>("labSupportCenterPrompt");
    labSupportCenter = MakeNamed<TLinkLabel>("labSupportCenter");
    labCopyrightNotice = MakeNamed<QLabel>("labCopyrightNotice");
    // Word wrap lets the long notice break across lines within columns 1 and 2.
    labCopyrightNotice->setWordWrap(true);
    imgLogo = MakeNamed<TLinkLabel>("imgLogo");
    imgLogo->setText(QStringLiteral("KESTRUNE"));  // the maker's word mark
    // The icon spans the title and version rows in column 0; the text takes columns 1 and 2.
    grid->addWidget(imgIcon, 0, 0, 2, 1);
    grid->addWidget(labTitle, 0, 1, 1, 2);
    grid->addWidget(labVersionPrompt, 1, 1);
    grid->addWidget(labVersion, 1, 2);
    grid->addWidget(labCopyright, 2, 1, 1, 2);
    grid->addWidget(labHomepagePrompt, 3, 1);
    grid->addWidget(labHomepage, 3, 2);
    grid->addWidget(labSupportCenterPrompt, 4, 1);
    grid->addWidget(labSupportCenter, 4, 2);
    grid->addWidget(labCopyrightNotice, 5, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    // Empty row 6 takes the spare height, pushing the logo in row 7 to the bottom; its alignment
    // holds it in the bottom right corner.
    grid->setRowStretch(6, 1);
    grid->addWidget(imgLogo, 7, 2, Qt::AlignRight | Qt::AlignBottom);
    return palAboutTab;
}

QWidget* TMendoMainForm::BuildFooter()
{
    auto* footer = MakeNamed<QWidget>("palFooter");
    auto* row = new QHBoxLayout(footer);
    palLeftFooter = MakeNamed<QWidget>("palLeftFooter");
    auto* left = new QHBoxLayout(palLeftFooter);
    left->setContentsMargins(0, 0, 0, 0);
    btnFeedback = MakeNamed<QPushButton>("btnFeedback");
    btnFacebook = MakeNamed<QPushButton>("btnFacebook");
    btnHelp = MakeNamed<QPushButton>("btnHelp");
    left->addWidget(btnFeedback);
    left->addWidget(btnFacebook);
    left->addWidget(btnHelp);
    row->addWidget(palLeftFooter);
    // The stretch after the left group keeps the footer buttons at the left edge.
    row->addStretch(1);
    return footer;
}

}  // namespace mendo
