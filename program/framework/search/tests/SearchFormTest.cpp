// The search window driven as a user drives it, over temporary trees: names, folders, links, filters, stop, hand-back.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controls/SkinMessageBox.h"
#include "search/SearchFrm.h"
#include "text/IniReader.h"
#include "text/MendoLoadStr.h"

using mendo::SkinMessageBox;
using Answer = SkinMessageBox::Answer;

namespace {

// Twenty folders of 2500 empty WAV files, 50,000 in all: enough for a walk that can be stopped or
// closed while it runs, and the count the completion note must report when such a walk is left to
// finish.
constexpr int kBigFolders = 20;
constexpr int kBigFilesPerFolder = 2500;
// These texts are compared word for word with what SkinMessageBox records; %1 takes the number of
// files, e.g. kCompleted.arg(3) for the tree.
const QString kCompleted = QStringLiteral("Search is completed. %1 file(s) found.");
const QString kCancelled = QStringLiteral("Search is cancelled by the user!");
const QString kCloseQuestion = QStringLiteral("Cancel the current search and close the search window?");

// Sets a file's access and modification times to `days` ago.
bool SetTimesDaysAgo(const QString& path, int days)
{
    // One day is 86400 seconds, so 10 days puts the time 864000 seconds before now, on a whole
    // second.
    const timespec when{::time(nullptr) - days * 86400, 0};
    // utimensat reads the access time from the first element and the modification time from the
    // second, so both get the same moment.
    const timespec times[2] = {when, when};
    // Flags 0 follow a link to its target; the call returns 0 on success, so any failure reaches
    // the caller's QVERIFY as false.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

}  // namespace

// Each test slot drives a fresh TSearchForm, while the temporary folder lives as long as the test
// object, so files made by one test are still there for the next and MakeFile simply rewrites
// those it meets again.
class SearchFormTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Built in init and destroyed in cleanup, so no selection, result or open panel carries from
    // one test or data row to the next.
    std::unique_ptr<mendo::TSearchForm> m_form;

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Looks a widget up by its object name; qFatal ends the whole run at once, so a renamed widget
    // is reported by name instead of being used as a null pointer.
    template <typename T = QWidget> T* Child(const char* name) const
    {
        T* child = m_form->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no child %s", name);
        return child;
    }
    // Opening write-only truncates, and resize then extends with zero bytes, so the file has
    // exactly `size` bytes even when a data row made it before.
    void MakeFile(const QString& name, qint64 size = 0)
    {
        QDir().mkpath(QFileInfo(Path(name)).path());
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    // The target is stored as written, so a relative one resolves against the link's own folder:
    // "tree/loop" pointing to "." leads back to tree.
    void Link(const QString& target, const QString& name) { QVERIFY(QFile::link(target, Path(name))); }
    // Column 0 holds the name, 1 the folder, 2 the size, 3 the created time and 5 the modified
    // time, as the tests below read them.
    QTreeWidget* List() const { return m_form->fl; }
    // The found files as paths below the temporary folder, sorted.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = List()->topLevelItem(i);
            // Folder and name are joined and made relative, e.g. "<temp>/tree/a" and "take2.wav"
            // become "tree/a/take2.wav".
            rows << QDir(m_dir.path()).relativeFilePath(row->text(1) + '/' + row->text(0));
        }
        // Sorting makes the comparison independent of the order in which the walk reported the
        // files.
        rows.sort();
        return rows;
    }
    // A click handled at once, before the walk's next report: what the window does next is certain.
    void Press(const char* button) { Child<QPushButton>(button)->click(); }
    // The folder combo is editable, so one text may name several folders separated by ';'; no
    // answer is queued here, which callers do when a message is expected.
    void StartIn(const QString& folders)
    {
        Child<QComboBox>("cmbDirectory")->setEditText(folders);
        Press("btnSearch");
    }
    // Searches the folders to the end; the completion note is answered.
    void SearchIn(const QString& folders)
    {
        // The note shown at the end of the walk takes this queued answer, so it has to be queued
        // before the click.
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        StartIn(folders);
        // QTRY_VERIFY processes events while it polls, which lets the walk's reports and its end
        // reach the form; 20 seconds covers the big tree.
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->InSearch(), 20000);
    }
    // Starts a search of the big tree and waits until it has found rows but not ended.
    bool StartLongSearch()
    {
        StartIn(Path(QStringLiteral("big")));
        // Events are processed while waiting, so rows can arrive; false only when neither rows nor
        // the end came within 20 seconds.
        if (!QTest::qWaitFor([&] { return List()->topLevelItemCount() > 0 || !m_form->InSearch(); }, 20000))
            return false;
        // True only while the walk still runs: a walk that ended before the first look leaves
        // nothing to interrupt, and the callers skip.
        return m_form->InSearch();
    }
    // Unchecking a checkable QGroupBox disables every widget inside it and checking it enables
    // them again, which advancedOptions relies on.
    void SetGroup(const char* group, bool on) { Child<QGroupBox>(group)->setChecked(on); }
    void SetLimit(const char* check, const char* edit, int value)
    {
        Child<QCheckBox>(check)->setChecked(true);
        Child<QSpinBox>(edit)->setValue(value);
    }

private slots:
    // Runs once before any test, so the trees built here serve every test function.
    void initTestCase()
    {
        // Gives the environment an English locale before any text is loaded.
        qputenv("LANG", "en_US.UTF-8");
        // No file of that name is ever written to the temporary folder, so the reader finds
        // nothing to read.
        const mendo::IniReader none(Path(QStringLiteral("missing.ini")));
        mendo::LoadMendoStrings(&none);  // the built-in English texts
        // The tree: names in both cases, a folder six deep, links that lead back up, and names that are no WAV files.
        MakeFile(QStringLiteral("tree/TAKE1.WAV"));
        MakeFile(QStringLiteral("tree/notes.txt"));
        MakeFile(QStringLiteral("tree/a/take2.wav"));
        MakeFile(QStringLiteral("tree/a/b/c/d/e/f/deep.Wav"));
        // "." resolves from tree, so tree/loop is tree itself and tree/loop/a is tree/a; a walk
        // that followed it would come back to folders it has already seen.
        Link(QStringLiteral("."), QStringLiteral("tree/loop"));
        // "../.." from tree/a/b leads up to tree, a second way back to folders already walked.
        Link(QStringLiteral("../.."), QStringLiteral("tree/a/b/up"));
        // A named pipe whose name matches the mask; the tree's expected results leave it out, so
        // only its three regular WAV files count.
        QVERIFY(::mkfifo(QFile::encodeName(Path(QStringLiteral("tree/a/pipe.wav"))).constData(), 0600) == 0);
        // A walk long enough to be interrupted: many WAV files (files, not folders: removing many folders is slow
        // on a disk that discards what is freed).
        for (int folder = 0; folder < kBigFolders; ++folder) {
            // Each folder gets rec0.wav to rec2499.wav; each QFile closes its empty file at the
            // end of its pass.
            QVERIFY(QDir().mkpath(Path(QStringLiteral("big/%1").arg(folder))));
            for (int i = 0; i < kBigFilesPerFolder; ++i) {
                QFile file(Path(QStringLiteral("big/%1/rec%2.wav").arg(folder).arg(i)));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
    }
    // Runs before every test function and every data row: queued answers and recorded texts are
    // emptied, so each test compares only the messages it caused itself.
    void init()
    {
        SkinMessageBox::SetNextAnswers({});
        SkinMessageBox::ShownTexts().clear();
        m_form = std::make_unique<mendo::TSearchForm>();
        // Shown, so isVisible tells whether a button closed the window.
        m_form->show();
    }
    // Runs after every test function and data row, also after a failed check, so no form outlives
    // its test.
    void cleanup() { m_form.reset(); }

    // The mask is matched without regard to case: TAKE1.WAV, take2.wav and deep.Wav six folders
    // down are found, notes.txt and the pipe are not, and the looping links add no second copy.
    void findsWavFilesWhateverTheirCase()
    {
        SearchIn(Path(QStringLiteral("tree")));
        QCOMPARE(Rows(), QStringList({"tree/TAKE1.WAV", "tree/a/b/c/d/e/f/deep.Wav", "tree/a/take2.wav"}));
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{kCompleted.arg(3)});
        // After the end the progress label keeps the count, the button offers a new search and the
        // current-folder label is emptied.
        QCOMPARE(Child<QLabel>("labProgress")->text(), QStringLiteral("3 file(s) found"));
        QCOMPARE(Child<QPushButton>("btnSearch")->text(), QStringLiteral("&Start Search"));
        QVERIFY(Child<QLabel>("labCurSearchDir")->text().isEmpty());
        // The folder column holds the folder as it is, without a delimiter at its end.
        const auto found = List()->findItems(QStringLiteral("take2.wav"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->text(1), Path(QStringLiteral("tree/a")));
        // The size column reads 0 for the empty file.
        QCOMPARE(found[0]->text(2), QStringLiteral("0"));
    }

    // Folders typed several times over, or one inside another, are walked once; links are not followed.
    void eachFileListedOnce_data()
    {
        QTest::addColumn<QString>("folders");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<int>("count");
        // Each row: the folder text relative to the temporary folder, whether subfolders are
        // searched, and the number of files expected.
        QTest::newRow("tree") << "tree" << true << 3;
        QTest::newRow("tree, then a folder in it") << "tree;tree/a" << true << 3;
        QTest::newRow("a folder, then the tree around it") << "tree/a;tree" << true << 3;
        // "tree/a/../a" and "tree/a/" both name tree/a once normalised, giving take2.wav and
        // deep.Wav.
        QTest::newRow("the same folder spelled twice") << "tree/a/../a; tree/a/" << true << 2;
        // tree/loop/a reaches tree/a through the link, with the same two files.
        QTest::newRow("a folder through a link that loops") << "tree/loop/a" << true << 2;
        // Without subfolders tree gives TAKE1.WAV and tree/a gives take2.wav, so the nested tree/a
        // is searched as a root of its own.
        QTest::newRow("without subfolders") << "tree;tree/a" << false << 2;
        // A missing folder ends the search normally, with a completion note counting 0.
        QTest::newRow("a folder that does not exist") << "tree/none" << true << 0;
    }
    void eachFileListedOnce()
    {
        QFETCH(QString, folders);
        QFETCH(bool, subfolders);
        QFETCH(int, count);
        QStringList absolute;
        // Each part is trimmed and made absolute, e.g. " tree/a/" becomes "<temp>/tree/a/", then
        // the parts are joined with ';' again.
        for (const QString& folder : folders.split(';'))
            absolute << Path(folder.trimmed());
        Child<QCheckBox>("chkSearchSubDirs")->setChecked(subfolders);
        SearchIn(absolute.join(';'));
        QCOMPARE(List()->topLevelItemCount(), count);
        // removeDuplicates returns how many entries it dropped, so 0 means no file is listed
        // twice.
        QCOMPARE(Rows().removeDuplicates(), 0);
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{kCompleted.arg(count)});
    }

    // A folder whose own name holds the separator is one folder when the whole text names it.
    void folderWithSeparatorInItsName()
    {
        // The whole text names an existing folder, so it must not be cut at the ';' into "semi"
        // and "colon".
        MakeFile(QStringLiteral("semi;colon/x.wav"));
        SearchIn(Path(QStringLiteral("semi;colon")));
        QCOMPARE(Rows(), QStringList{"semi;colon/x.wav"});
    }

    void sizeLimits_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<int>("atLeast");  // KB; -1: not checked
        QTest::addColumn<int>("atMost");
        QTest::addColumn<QStringList>("found");
        // Sizes are 1024, 10240, 102400 and 9217 bytes; limits count KB of 1024 bytes with both
        // ends included, so at least 10 KB means 10240 bytes, which b10k.wav just meets.
        QTest::newRow("at least 10 KB") << true << 10 << -1 << QStringList{"sizes/b10k.wav", "sizes/c100k.wav"};
        // At most 10 KB is 10240 bytes: a1k, b10k and d9k1 at 9217 fit.
        QTest::newRow("at most 10 KB") << true << -1 << 10 << QStringList{"sizes/a1k.wav", "sizes/b10k.wav", "sizes/d9k1.wav"};
        // 5 to 50 KB is 5120 to 51200 bytes, keeping b10k and d9k1.
        QTest::newRow("between 5 and 50 KB") << true << 5 << 50 << QStringList{"sizes/b10k.wav", "sizes/d9k1.wav"};
        // At most 9 KB is 9216 bytes, so d9k1 at 9217 is left out.
        QTest::newRow("at most 9 KB: one byte over is out") << true << -1 << 9 << QStringList{"sizes/a1k.wav"};
        // With the group off, even limits that contradict each other, at least 10 above at most 5,
        // are not refused and filter nothing.
        QTest::newRow("group off, values ignored")
            << false << 10 << 5 << QStringList{"sizes/a1k.wav", "sizes/b10k.wav", "sizes/c100k.wav", "sizes/d9k1.wav"};
    }
    void sizeLimits()
    {
        QFETCH(bool, group);
        QFETCH(int, atLeast);
        QFETCH(int, atMost);
        QFETCH(QStringList, found);
        MakeFile(QStringLiteral("sizes/a1k.wav"), 1024);
        MakeFile(QStringLiteral("sizes/b10k.wav"), 10 * 1024);
        MakeFile(QStringLiteral("sizes/c100k.wav"), 100 * 1024);
        MakeFile(QStringLiteral("sizes/d9k1.wav"), 9 * 1024 + 1);
        // The boxes are set while the group is on and the group then takes the row's state, so the
        // last row searches with both boxes checked but the group off.
        SetGroup("gbFileSize", true);
        if (atLeast >= 0)
            SetLimit("chkFileMinSize", "txtMinSize", atLeast);
        if (atMost >= 0)
            SetLimit("chkFileMaxSize", "txtMaxSize", atMost);
        SetGroup("gbFileSize", group);
        SearchIn(Path(QStringLiteral("sizes")));
        QCOMPARE(Rows(), found);
    }

    void atMostBelowAtLeastIsRefused()
    {
        // A first search leaves three rows in the list, which the refused start must not clear.
        SearchIn(Path(QStringLiteral("tree")));
        SetGroup("gbFileSize", true);
        SetLimit("chkFileMinSize", "txtMinSize", 10);
        SetLimit("chkFileMaxSize", "txtMaxSize", 5);
        // Clearing the recorded texts drops the first search's completion note, so only the
        // refusal is compared.
        SkinMessageBox::ShownTexts().clear();
        // The Ok answers the refusal, which comes before any walk starts.
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        StartIn(Path(QStringLiteral("sizes")));
        QVERIFY(!m_form->InSearch());
        QCOMPARE(SkinMessageBox::ShownTexts(),
                 QStringList{"For file size, at least value must be less than or equal to at most value! Please correct the values!"});
        QCOMPARE(List()->topLevelItemCount(), 3);  // the last results stay
    }

    void timeLimits_data()
    {
        QTest::addColumn<QByteArray>("check");
        QTest::addColumn<QByteArray>("edit");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("found");
        // old.wav is dated 10 days back and new.wav is fresh: within 5 days only new.wav, within
        // 30 days both.
        QTest::newRow("modified in 5 days") << QByteArray("chkFileModifiedTime") << QByteArray("txtFileModifiedTime") << 5
                                            << QStringList{"times/new.wav"};
        QTest::newRow("modified in 30 days") << QByteArray("chkFileModifiedTime") << QByteArray("txtFileModifiedTime") << 30
                                             << QStringList{"times/new.wav", "times/old.wav"};
        // SetTimesDaysAgo moves the access time back too, so the access filter splits the files
        // the same way.
        QTest::newRow("accessed in 5 days") << QByteArray("chkFileLastAccessedTime") << QByteArray("txtFileLastAccessedTime") << 5
                                            << QStringList{"times/new.wav"};
        // 0 days: since the search started, which is after both files were written.
        QTest::newRow("modified in 0 days") << QByteArray("chkFileModifiedTime") << QByteArray("txtFileModifiedTime") << 0 << QStringList{};
    }
    void timeLimits()
    {
        QFETCH(QByteArray, check);
        QFETCH(QByteArray, edit);
        QFETCH(int, days);
        QFETCH(QStringList, found);
        MakeFile(QStringLiteral("times/new.wav"));
        MakeFile(QStringLiteral("times/old.wav"));
        QVERIFY(SetTimesDaysAgo(Path(QStringLiteral("times/old.wav")), 10));
        QTest::qWait(20);  // a moment between writing the files and the search's start
        SetGroup("gbFileTime", true);
        SetLimit(check.constData(), edit.constData(), days);
        SearchIn(Path(QStringLiteral("times")));
        QCOMPARE(Rows(), found);
    }

    // Created is the birth time where the filesystem keeps one, else the modification time: the
    // column and the filter use the same value.
    void createdColumnAndFilterAgree()
    {
        MakeFile(QStringLiteral("born/old.wav"));
        QVERIFY(SetTimesDaysAgo(Path(QStringLiteral("born/old.wav")), 10));
        SearchIn(Path(QStringLiteral("born")));
        QCOMPARE(List()->topLevelItemCount(), 1);
        const QString createdText = List()->topLevelItem(0)->text(3);
        const QString modifiedText = List()->topLevelItem(0)->text(5);
        // statx is asked for STATX_BTIME and reports in stx_mask whether the filesystem actually
        // returned it.
        struct statx info {};
        QVERIFY(::statx(AT_FDCWD, QFile::encodeName(Path(QStringLiteral("born/old.wav"))).constData(), 0, STATX_BTIME, &info) == 0);
        const bool birthKept = info.stx_mask & STATX_BTIME;
        // Without a birth time both columns show the modification time set 10 days back; with one,
        // the created column shows the fresh birth and differs.
        QCOMPARE(createdText == modifiedText, !birthKept);

        SetGroup("gbFileTime", true);
        SetLimit("chkFileCreatedTime", "txtFileCreatedTime", 5);
        SearchIn(Path(QStringLiteral("born")));
        // A birth time is now and falls within 5 days; the fallback modification time lies 10 days
        // back and falls outside.
        QCOMPARE(List()->topLevelItemCount(), birthKept ? 1 : 0);
    }

    void attributes_data()
    {
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("found");
        // A hidden file is one whose name starts with a dot.
        const QStringList all = {"attrs/.hidden.wav", "attrs/plain.wav", "attrs/readonly.wav"};
        QTest::newRow("read-only") << QStringList{"chkFileReadOnlyAttr"} << QStringList{"attrs/readonly.wav"};
        QTest::newRow("hidden") << QStringList{"chkFileHiddenAttr"} << QStringList{"attrs/.hidden.wav"};
        QTest::newRow("system: never on Linux") << QStringList{"chkFileSystemAttr"} << QStringList{};
        // The archive box keeps every file, the system box none.
        QTest::newRow("archive: every file") << QStringList{"chkFileArchiveAttr"} << all;
        // Every checked attribute must hold, and no file here is both read-only and hidden.
        QTest::newRow("read-only and hidden") << QStringList{"chkFileReadOnlyAttr", "chkFileHiddenAttr"} << QStringList{};
        // With the group on but no box checked, the attributes filter nothing.
        QTest::newRow("none checked") << QStringList{} << all;
    }
    void attributes()
    {
        QFETCH(QStringList, checks);
        QFETCH(QStringList, found);
        MakeFile(QStringLiteral("attrs/plain.wav"));
        MakeFile(QStringLiteral("attrs/.hidden.wav"));
        MakeFile(QStringLiteral("attrs/readonly.wav"));
        // Read-only by its mode, also for root, whom access() would let write.
        QVERIFY(QFile::setPermissions(Path(QStringLiteral("attrs/readonly.wav")), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        SetGroup("gbFileAttr", true);
        for (const QString& check : checks)
            Child<QCheckBox>(check.toLatin1().constData())->setChecked(true);
        SearchIn(Path(QStringLiteral("attrs")));
        QCOMPARE(Rows(), found);
    }

    void stopShowsTheCancelMessage()
    {
        // The Ok answers the cancel note shown when the walk stops.
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        StartIn(Path(QStringLiteral("big")));
        // The button switches to Stop at once, so the second press stops the search instead of
        // starting another.
        QCOMPARE(Child<QPushButton>("btnSearch")->text(), QStringLiteral("&Stop Search"));
        Press("btnSearch");
        QTRY_VERIFY(!m_form->InSearch());
        // Only the cancel note appears: a stopped walk shows no completion note.
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{kCancelled});
        QCOMPARE(Child<QPushButton>("btnSearch")->text(), QStringLiteral("&Start Search"));
        QVERIFY(m_form->isVisible());
    }

    void closingDuringASearch_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes: the search ends and the window closes, without the note") << true;
        QTest::newRow("No: the search goes on to its end") << false;
    }
    void closingDuringASearch()
    {
        QFETCH(bool, yes);
        // The first answer goes to the close question; the Ok serves the completion note only when
        // No lets the walk run on, and stays unused after Yes.
        SkinMessageBox::SetNextAnswers({yes ? Answer::Yes : Answer::No, Answer::Ok});
        StartIn(Path(QStringLiteral("big")));
        Press("btnClose");
        // Either way the walk ends: stopped after Yes, or run through all 50,000 files after No.
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->InSearch(), 20000);
        QCOMPARE(m_form->isVisible(), !yes);
        if (yes)
            QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{kCloseQuestion});
        else
            QCOMPARE(SkinMessageBox::ShownTexts(), QStringList({kCloseQuestion, kCompleted.arg(kBigFolders * kBigFilesPerFolder)}));
        // Closing through the Close button hands no selection back, whatever the answer.
        QCOMPARE(m_form->Tag(), 0);
    }

    void addSelectedHandsTheSelectionBack()
    {
        SearchIn(Path(QStringLiteral("tree")));
        m_form->SetMultiSelect(true);
        // Nothing selected: an error, and the window stays.
        SkinMessageBox::ShownTexts().clear();
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        Press("btnAddSelected");
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{"Please select the file(s) to be repaired from the search results!"});
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->Tag(), 0);

        // Rows are selected last first, to show that the handed-back order follows the list, not
        // the clicks.
        List()->topLevelItem(2)->setSelected(true);
        List()->topLevelItem(0)->setSelected(true);
        Press("btnAddSelected");
        // Add Selected hides the window and Tag becomes 1 together with the paths.
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->Tag(), 1);
        const auto path = [&](int row) { return List()->topLevelItem(row)->text(1) + '/' + List()->topLevelItem(row)->text(0); };
        QCOMPARE(m_form->SelectedPaths(), QStringList({path(0), path(2)}));  // in the list's order
    }

    void closeHandsNothingBack()
    {
        SearchIn(Path(QStringLiteral("tree")));
        // A selection made before Close is not handed back: Tag stays 0.
        List()->topLevelItem(0)->setSelected(true);
        Press("btnClose");
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->Tag(), 0);
        // Shown again, the results are still there.
        m_form->show();
        QCOMPARE(List()->topLevelItemCount(), 3);
        m_form->InitUI();  // a change of language keeps them too
        QCOMPARE(List()->topLevelItemCount(), 3);
        // The progress label is rebuilt with the same count.
        QCOMPARE(Child<QLabel>("labProgress")->text(), QStringLiteral("3 file(s) found"));
    }

    // Add Selected refused at the question whether to end the search: a later Close hands nothing back.
    void refusedAddSelectedThenCloseHandsNothingBack()
    {
        if (!StartLongSearch())
            QSKIP("the walk ended before it could be interrupted");
        List()->topLevelItem(0)->setSelected(true);
        // No refuses to end the search; the Ok is for the completion note when the walk then ends
        // on its own.
        SkinMessageBox::SetNextAnswers({Answer::No, Answer::Ok});
        Press("btnAddSelected");
        QVERIFY(m_form->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->InSearch(), 20000);
        // The row is selected again so Close meets a selection, which it must still not hand back
        // even after the refused Add Selected.
        List()->topLevelItem(0)->setSelected(true);
        Press("btnClose");
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->Tag(), 0);
    }

    // Add Selected confirmed during a search: the window closes once the walk has ended, with the selection.
    void confirmedAddSelectedDuringASearch()
    {
        if (!StartLongSearch())
            QSKIP("the walk ended before it could be interrupted");
        List()->topLevelItem(0)->setSelected(true);
        const QString chosen = List()->topLevelItem(0)->text(1) + '/' + List()->topLevelItem(0)->text(0);
        // Only Yes is queued, and the expected texts show no completion note after it.
        SkinMessageBox::SetNextAnswers({Answer::Yes});
        Press("btnAddSelected");
        // The window hides only once the walk has ended, some time after the answer.
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->isVisible(), 20000);
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{kCloseQuestion});
        QCOMPARE(m_form->Tag(), 1);
        QCOMPARE(m_form->SelectedPaths(), QStringList{chosen});
    }

    // The advanced options open below the criteria and close again; an edit takes input only when its group and its box are on.
    void advancedOptions()
    {
        auto* panel = Child("palAdvOptions");
        const int height = m_form->height();
        QVERIFY(panel->isHidden());
        Press("btnAdvOptions");
        QVERIFY(!panel->isHidden());
        QVERIFY(panel->isEnabled());
        // '&' marks the keyboard mnemonic; the button reads "-" while the panel is open and "+"
        // while it is closed.
        QCOMPARE(Child<QPushButton>("btnAdvOptions")->text(), QStringLiteral("&-"));
        QVERIFY(m_form->height() > height);
        auto* atLeast = Child<QSpinBox>("txtMinSize");
        QVERIFY(!atLeast->isEnabled());
        SetGroup("gbFileSize", true);
        // The group alone is not enough: the edit also waits for its own box.
        QVERIFY(!atLeast->isEnabled());
        Child<QCheckBox>("chkFileMinSize")->setChecked(true);
        QVERIFY(atLeast->isEnabled());
        QVERIFY(!Child("txtMaxSize")->isEnabled());
        SetGroup("gbFileSize", false);
        QVERIFY(!atLeast->isEnabled());
        SetGroup("gbFileSize", true);
        QVERIFY(atLeast->isEnabled());  // the box stayed on
        Press("btnAdvOptions");
        QVERIFY(panel->isHidden());
        QCOMPARE(Child<QPushButton>("btnAdvOptions")->text(), QStringLiteral("&+"));
        // Closing the panel gives back the exact height the window had before.
        QCOMPARE(m_form->height(), height);
    }

    void singleSelectionShowsNoSelectAll()
    {
        // In single-selection mode the list takes one row at a time and Select All is hidden.
        m_form->SetMultiSelect(false);
        QVERIFY(Child("btnSelectAll")->isHidden());
        QCOMPARE(List()->selectionMode(), QAbstractItemView::SingleSelection);
        m_form->SetMultiSelect(true);
        QVERIFY(!Child("btnSelectAll")->isHidden());
        SearchIn(Path(QStringLiteral("tree")));
        Press("btnSelectAll");
        // Select All selects all three found rows and SelectedPaths returns them; Unselect All
        // clears them again.
        QCOMPARE(m_form->SelectedPaths().size(), 3);
        Press("btnUnselectAll");
        QVERIFY(m_form->SelectedPaths().isEmpty());
    }
};

QTEST_MAIN(SearchFormTest)
#include "SearchFormTest.moc"
