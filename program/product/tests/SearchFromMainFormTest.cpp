// The search window as the main window uses it: the search button, the hand-back into the source box, languages.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "MainFrm.h"
#include "MendoUtils.h"
#include "MsgFrmTestSupport.h"
#include "search/SearchFrm.h"
#include "settings/RegistryStore.h"
#include "tests/UrlRecorder.h"
#include "text/AppLang.h"
#include "text/IniReader.h"

using mendo::SkinMessageBox;
using mendo::TSearchForm;
using Answer = SkinMessageBox::Answer;

namespace {

// The main window with its search window in reach of the test.
class SearchingMainForm : public kestrune::TMainForm {
public:
    TSearchForm* Search() const { return SearchForm; }
};

// Runs `act` on the search window once it is shown modally, from inside its modal loop.
void OnSearchWindow(std::function<void(TSearchForm*)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* form = qobject_cast<TSearchForm*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(form);
        }
    });
    poll->start(20);
}

template <typename T> T* ChildOf(const QObject* parent, const char* name)
{
    return msgfrmtest::Child<T>(*parent, name);
}

// Searches the folder to its end inside the open search window, answering the completion note.
void SearchTo(TSearchForm* form, const QString& folder)
{
    SkinMessageBox::SetNextAnswers({Answer::Ok});
    ChildOf<QComboBox>(form, "cmbDirectory")->setEditText(folder);
    ChildOf<QPushButton>(form, "btnSearch")->click();
    QTRY_VERIFY(!form->InSearch());
}

}  // namespace

class SearchFromMainFormTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<SearchingMainForm> m_form;

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QLineEdit* Source() const { return ChildOf<QLineEdit>(m_form.get(), "txtSrcFile"); }
    QPushButton* SearchButton() const { return ChildOf<QPushButton>(m_form.get(), "btnSrcSearch"); }

private slots:
    void initTestCase()
    {
        qputenv("LANG", "en_US.UTF-8");
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toUtf8());
        mendo::SetProgramFilePath(QStringLiteral(SOURCE_ROOT "/kestrune"));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("recordings/day2"))));
        for (const char* name : {"recordings/ZOOM0001.WAV", "recordings/day2/take2.wav"}) {
            QFile file(Path(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    void init()
    {
        QFile::remove(mendo::RegistryStore::DefaultFileName());
        SkinMessageBox::SetNextAnswers({});
        SkinMessageBox::ShownTexts().clear();
        m_form = std::make_unique<SearchingMainForm>();
        m_form->FormCreate({});
        m_form->show();
    }
    void cleanup()
    {
        m_form->FormDestroy();
        m_form.reset();
    }

    // Created once at start-up, hidden; the button that opens it is there to press.
    void searchWindowWaitsHidden()
    {
        QVERIFY(m_form->Search());
        QVERIFY(!m_form->Search()->isVisible());
        QVERIFY(SearchButton()->isEnabled());
    }

    void addSelectedFillsTheSourceBox()
    {
        QString chosen;
        OnSearchWindow([&](TSearchForm* form) {
            SearchTo(form, Path(QStringLiteral("recordings")));
            QCOMPARE(form->fl->selectionMode(), QAbstractItemView::SingleSelection);
            QCOMPARE(form->fl->topLevelItemCount(), 2);
            QTreeWidgetItem* row = form->fl->findItems(QStringLiteral("take2.wav"), Qt::MatchExactly).value(0);
            QVERIFY(row);
            row->setSelected(true);
            chosen = row->text(1) + '/' + row->text(0);
            ChildOf<QPushButton>(form, "btnAddSelected")->click();
        });
        SearchButton()->click();
        QCOMPARE(Source()->text(), Path(QStringLiteral("recordings/day2/take2.wav")));
        QCOMPARE(Source()->text(), chosen);
        QCOMPARE(ChildOf<QLineEdit>(m_form.get(), "txtDstFile")->text(), Path(QStringLiteral("recordings/day2/take2_fixed.wav")));

        // Opened again: the results are still there, and Close hands nothing back, selection or not.
        Source()->setText(QStringLiteral("/earlier/choice.wav"));
        OnSearchWindow([&](TSearchForm* form) {
            QCOMPARE(form->fl->topLevelItemCount(), 2);
            form->fl->topLevelItem(0)->setSelected(true);
            ChildOf<QPushButton>(form, "btnClose")->click();
        });
        SearchButton()->click();
        QCOMPARE(Source()->text(), QStringLiteral("/earlier/choice.wav"));
    }

    // Help and F1 in the search window open the main window's help page.
    void helpOpensTheHelpPage()
    {
        UrlRecorder opener;
        OnSearchWindow([&](TSearchForm* form) {
            ChildOf<QPushButton>(form, "btnHelp")->click();
            QTest::keyClick(form, Qt::Key_F1);
            ChildOf<QPushButton>(form, "btnClose")->click();
        });
        SearchButton()->click();
        QCOMPARE(opener.opened.size(), 2);
        for (const QUrl& url : opener.opened)
            QVERIFY2(url.toLocalFile().endsWith(QStringLiteral("/Help/kestrune_ENU.html")), qPrintable(url.toString()));
    }

    // From the batch tab several files come back at once, each into the list once.
    void addSelectedFillsTheBatchList()
    {
        ChildOf<QPushButton>(m_form.get(), "btnBatchRepairTab")->click();
        auto* list = ChildOf<QTreeWidget>(m_form.get(), "FileList");
        const auto addAll = [&] {
            OnSearchWindow([&](TSearchForm* form) {
                SearchTo(form, Path(QStringLiteral("recordings")));
                QCOMPARE(form->fl->selectionMode(), QAbstractItemView::ExtendedSelection);
                ChildOf<QPushButton>(form, "btnSelectAll")->click();
                SkinMessageBox::ShownTexts().clear();
                SkinMessageBox::SetNextAnswers({Answer::Ok, Answer::Ok});
                ChildOf<QPushButton>(form, "btnAddSelected")->click();
            });
            ChildOf<QPushButton>(m_form.get(), "btnSearchFiles")->click();
        };
        addAll();
        QStringList listed;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed << list->topLevelItem(i)->text(0);
        listed.sort();
        QCOMPARE(listed, QStringList({Path("recordings/ZOOM0001.WAV"), Path("recordings/day2/take2.wav")}));
        QVERIFY(SkinMessageBox::ShownTexts().isEmpty());
        addAll();
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList(2, QStringLiteral("File already exists in the list!")));
    }

    // A change of language reaches the hidden search window too.
    void languageChangeReachesTheSearchWindow()
    {
        mendo::TAppLang::SetLangComboBoxStr(ChildOf<QComboBox>(m_form.get(), "cmbLang"), QStringLiteral("DEU"));
        const mendo::IniReader german(QStringLiteral(SOURCE_ROOT "/Lang/kestrune_DEU.ini"));
        const QString title = german.ReadString(QStringLiteral("SearchForm"), QStringLiteral("SSearchTitle"), {});
        QVERIFY(!title.isEmpty());
        QCOMPARE(ChildOf<QLabel>(m_form->Search(), "labTitle")->text(), title);
        QCOMPARE(ChildOf<QPushButton>(m_form->Search(), "btnSearch")->text(),
                 german.ReadString(QStringLiteral("SearchForm"), QStringLiteral("SStartSearchCaption"), {}));
    }

    // The system ends the program while the search window is open: it closes, and so does the program.
    void terminationClosesTheSearchWindow()
    {
        OnSearchWindow([&](TSearchForm* form) {
            ChildOf<QComboBox>(form, "cmbDirectory")->setEditText(Path(QStringLiteral("recordings")));
            ChildOf<QPushButton>(form, "btnSearch")->click();
            m_form->Terminate();
        });
        SearchButton()->click();
        QVERIFY(!m_form->Search()->isVisible());
        QTRY_VERIFY(!m_form->isVisible());
        QTRY_VERIFY(!m_form->Search()->InSearch());
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList());  // no question and no note to a user who is gone
    }
};

QTEST_MAIN(SearchFromMainFormTest)
#include "SearchFromMainFormTest.moc"
