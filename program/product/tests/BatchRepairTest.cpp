// The batch tab driven as a user drives it, with the real engine: filling the list, runs, questions, stops.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "MainFrm.h"
#include "MainWindowTestSupport.h"
#include "MendoUtils.h"
#include "MsgFrmTestSupport.h"
#include "controls/FileDialog.h"
#include "settings/RegistryStore.h"

using mendo::FileDialog;
using mendo::SkinMessageBox;
using Answer = SkinMessageBox::Answer;

// Each test gets a new main window in init, already on the batch tab, and loses it in cleanup. All
// tests write into the one temporary folder m_dir, which cleanup empties of files after each test,
// so names like take.wav can be reused from test to test.
class BatchRepairTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Recreated by init and reset by cleanup after FormDestroy, so no list, log or running state
    // carries from one test into the next.
    std::unique_ptr<kestrune::TMainForm> m_form;

    template <typename T = QWidget> T* Child(const char* name) const { return msgfrmtest::Child<T>(*m_form, name); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Returns the full path so it can go straight into Add. Empty bytes give a zero-length file,
    // which the engine reports as "Failed" in batchOfThreeWithOneSuccess.
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Such a source repairs to "Successful" in these tests and writes its NAME_fixed.wav output.
    QString WriteSource(const QString& name) const { return WriteFile(name, DamagedWav(0.5)); }
    // A headerless source of sparse zeros: its scan keeps the engine busy long enough to stop it.
    QString WriteLongSource(const QString& name) const
    {
        QFile big(Path(name));
        big.open(QIODevice::WriteOnly);
        // 6ll << 30 is 6 × 2^30 bytes, 6 GiB; resize extends the file with zeros without writing
        // them, so it costs no time here.
        big.resize(6ll << 30);
        return big.fileName();
    }
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTreeWidget* List() const { return Child<QTreeWidget>("FileList"); }
    // A real mouse click, so the button's own click handling runs as it does for a user.
    void Press(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
    // Adds the files through the open dialog, as chosen there together.
    void Add(const QStringList& files)
    {
        // One queued answer holding the whole list, so the files arrive as a single multiple
        // selection from the open dialog.
        FileDialog::SetNextAnswers({{files}});
        Press("btnAddFiles");
    }
    // Reads one column of the top-level items in list order. The tests use 0 for the source, 1 for
    // the output path and 2 for the status.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            texts << List()->topLevelItem(i)->text(column);
        return texts;
    }
    QStringList Statuses() const { return Column(2); }
    // The values the batch gauge took, from its reset at the start.
    static QList<int> Values(const QSignalSpy& spy)
    {
        QList<int> values;
        for (const QList<QVariant>& signal : spy)
            values << signal[0].toInt();
        return values;
    }
    QString LogText() const { return m_form->LogLines().join('\n'); }
    // The engine's temporary files, found in the tmp folder that TMPDIR points at; cleanup expects
    // this list to be empty.
    QStringList EngineLeftovers() const { return QDir(Path(QStringLiteral("tmp"))).entryList({QStringLiteral("KSTRN*")}, QDir::Files); }

private slots:
    // The environment is set before any window exists, so the settings go to a config folder
    // inside m_dir and the engine's temporary files to m_dir/tmp, where EngineLeftovers looks for
    // them.
    void initTestCase()
    {
        qputenv("LANG", "en_US.UTF-8");
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toUtf8());
        QDir().mkpath(Path(QStringLiteral("tmp")));
        qputenv("TMPDIR", Path(QStringLiteral("tmp")).toUtf8());
        mendo::SetProgramFilePath(QStringLiteral(SOURCE_ROOT "/kestrune"));
    }
    // Deleting the settings file starts each test from the defaults; clearing the queued answers
    // and the shown texts keeps one test's boxes out of the next test's comparisons.
    void init()
    {
        QFile::remove(mendo::RegistryStore::DefaultFileName());
        SkinMessageBox::SetNextAnswers({});
        SkinMessageBox::ShownTexts().clear();
        FileDialog::SetNextAnswers({});
        m_form = std::make_unique<kestrune::TMainForm>();
        m_form->FormCreate({});
        m_form->show();
        Press("btnBatchRepairTab");
        QVERIFY(List()->isVisible());
    }
    // Only files are removed; the tmp folder stays, so the leftover check that follows still has a
    // folder to look in.
    void cleanup()
    {
        m_form->FormDestroy();
        m_form.reset();
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(Path(name));
        QVERIFY2(EngineLeftovers().isEmpty(), qPrintable(EngineLeftovers().join(' ')));
    }

    // Gauge trace for three items: reset to 0, then 1×100/3 = 33, 2×100/3 = 66 and 3×100/3 = 100
    // in integer steps. The end sets 100 again, which emits nothing new.
    void batchOfThreeWithOneSuccess()
    {
        const QStringList sources = {WriteFile(QStringLiteral("empty1.wav"), {}), WriteSource(QStringLiteral("take.wav")),
                                     WriteFile(QStringLiteral("empty2.wav"), {})};
        Add(sources);
        QCOMPARE(Column(1), QStringList({Path("empty1_fixed.wav"), Path("take_fixed.wav"), Path("empty2_fixed.wav")}));
        QCOMPARE(Statuses(), QStringList(3, QStringLiteral("Not Repaired")));
        QSignalSpy gauge(Child<QProgressBar>("BatchGauge"), &QProgressBar::valueChanged);
        // The single Ok closes the summary box; no overwrite question comes, as no output exists
        // yet.
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        Press("btnRepairFiles");

        QCOMPARE(Statuses(), QStringList({"Failed", "Successful", "Failed"}));
        QCOMPARE(Values(gauge), QList<int>({0, 33, 66, 100}));
        QCOMPARE(Child<QLabel>("labBatchProgress")->text(), QStringLiteral("100% completed"));
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList({"1 file(s) repaired successfully."}));
        QVERIFY(QFile::exists(Path("take_fixed.wav")));
        QVERIFY(!QFile::exists(Path("empty1_fixed.wav")));
        const QStringList log = m_form->LogLines();
        QCOMPARE(log.first(), QStringLiteral("Start batch repair process ..."));
        QVERIFY(log.contains(QStringLiteral("Total file(s) to be repaired: 3.")));
        QVERIFY(log.contains(QStringLiteral("Batch repair process completes.")));
        QCOMPARE(log.last(), QStringLiteral("1 file(s) repaired successfully."));
        QVERIFY(LogText().contains(QStringLiteral("Batch repair consumed time: 0 day(s)")));
        // Back to idle: the list can change again and a single repair can start.
        QCOMPARE(Child<QPushButton>("btnRepairFiles")->text(), QStringLiteral("&Start Repair"));
        QVERIFY(Child<QPushButton>("btnRemoveAll")->isEnabled());
        QVERIFY(Child<QPushButton>("btnRepair")->isEnabled());

        // A second run starts every item afresh.
        SkinMessageBox::SetNextAnswers({Answer::YesToAll, Answer::Ok});
        Press("btnRepairFiles");
        QCOMPARE(Statuses(), QStringList({"Failed", "Successful", "Failed"}));
    }

    // Only the first item's question is shown. NoToAll then skips b and c without asking, and
    // every "kept" output stays as it was.
    void noToAllSkipsEveryExistingOutputWithoutAskingAgain()
    {
        QStringList sources;
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            sources << WriteSource(QString::fromLatin1(name));
            WriteFile(QString::fromLatin1(name).replace(".wav", "_fixed.wav"), "kept");
        }
        Add(sources);
        SkinMessageBox::SetNextAnswers({Answer::NoToAll, Answer::Ok});
        QSignalSpy gauge(Child<QProgressBar>("BatchGauge"), &QProgressBar::valueChanged);
        Press("btnRepairFiles");
        QCOMPARE(Statuses(), QStringList(3, QStringLiteral("Skipped")));
        QCOMPARE(SkinMessageBox::ShownTexts(),
                 QStringList({"Warning 1: A file named 'a_fixed.wav' already exists. Overwrite it?", "0 file(s) repaired successfully."}));
        for (const char* name : {"a_fixed.wav", "b_fixed.wav", "c_fixed.wav"})
            QCOMPARE(ReadAll(Path(name)), QByteArray("kept"));
        QVERIFY(LogText().contains(QStringLiteral("Skip repairing file 'c.wav'.")));
        // Skipped items never move the gauge; only the end sets it to 100.
        QCOMPARE(Values(gauge), QList<int>({0, 100}));
    }

    // Cancel, or closing the question box, aborts the run at that item: later items are left alone,
    // and the gauge, footer and summary still come.
    void cancelAtTheSecondItemEndsTheRun_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << int(Answer::Cancel);
        QTest::newRow("box closed") << int(Answer::Closed);
    }
    // The answer is carried through the data column as an int and cast back to the enum.
    void cancelAtTheSecondItemEndsTheRun()
    {
        QFETCH(int, answer);
        const QStringList sources = {WriteSource("one.wav"), WriteSource("two.wav"), WriteSource("three.wav")};
        // one.wav has no output and repairs without a question, so the first question, and the
        // cancel, come at two.wav.
        WriteFile(QStringLiteral("two_fixed.wav"), "kept");
        WriteFile(QStringLiteral("three_fixed.wav"), "kept");
        Add(sources);
        SkinMessageBox::SetNextAnswers({static_cast<Answer>(answer), Answer::Ok});
        Press("btnRepairFiles");
        QCOMPARE(Statuses(), QStringList({"Successful", "Aborted", "Not Repaired"}));
        QCOMPARE(ReadAll(Path("two_fixed.wav")), QByteArray("kept"));
        QCOMPARE(Child<QProgressBar>("BatchGauge")->value(), 100);
        QVERIFY(LogText().contains(QStringLiteral("Abort repairing file 'two.wav'.")));
        QVERIFY(LogText().contains(QStringLiteral("Batch repair process completes.")));
        QCOMPARE(SkinMessageBox::ShownTexts().last(), QStringLiteral("1 file(s) repaired successfully."));
    }

    // A stop, from the stop button or by closing the window, ends the item that runs as "Aborted" (not
    // counted, even with part of its audio placed) and leaves the later ones; no engine output stays behind.
    void stopDuringTheSecondOfFourItems_data()
    {
        QTest::addColumn<bool>("byClosingTheWindow");
        QTest::newRow("stop button") << false;
        QTest::newRow("window closed") << true;
    }
    // The long source keeps the second item running while the action checks the lock and stops the
    // run.
    void stopDuringTheSecondOfFourItems()
    {
        QFETCH(bool, byClosingTheWindow);
        const QString longSource = WriteLongSource(QStringLiteral("long.wav"));
        Add({WriteSource("first.wav"), longSource, WriteSource("third.wav"), WriteSource("fourth.wav")});
        bool listLockedWhileRunning = false;
        // The action is meant to run once the log names the long source, that is, while the second
        // item runs. Shift+Delete, which empties the list when idle, must change nothing here. Yes
        // answers the abort question and Ok the summary.
        WhenReady([&] { return LogText().contains(longSource); },
                  [&] {
                      QTest::keyClick(List(), Qt::Key_Delete, Qt::ShiftModifier);
                      listLockedWhileRunning = List()->topLevelItemCount() == 4 && !Child("btnAddFiles")->isEnabled();
                      SkinMessageBox::SetNextAnswers({Answer::Yes, Answer::Ok});
                      if (byClosingTheWindow)
                          m_form->close();
                      else
                          Press("btnRepairFiles");
                  });
        // Starts the run; the stop queued in WhenReady then ends it at the second item.
        Press("btnRepairFiles");
        QVERIFY(listLockedWhileRunning);
        // Closing the window during a run asks and stops the run; the window itself stays open.
        QVERIFY(m_form->isVisible());
        QCOMPARE(Statuses(), QStringList({"Successful", "Aborted", "Not Repaired", "Not Repaired"}));
        QVERIFY(SkinMessageBox::ShownTexts().contains(
            QStringLiteral("The batch recovery process is still in progress. Are you sure to abort it?")));
        QCOMPARE(SkinMessageBox::ShownTexts().last(), QStringLiteral("1 file(s) repaired successfully."));
        QVERIFY(!QFile::exists(Path("third_fixed.wav")));
        QVERIFY(EngineLeftovers().isEmpty());
    }

    // Three duplicates are refused, each with its own box, so three Ok answers are queued. The sub
    // folder exists so that sub/../take.wav resolves to take.wav.
    void eachFileIsListedOnce()
    {
        const QString take = WriteSource(QStringLiteral("take.wav"));
        const QString upper = WriteSource(QStringLiteral("TAKE.wav"));
        QVERIFY(QFile::link(take, Path("link.wav")));
        QDir().mkpath(Path("sub"));
        SkinMessageBox::SetNextAnswers(QList<Answer>(3, Answer::Ok));
        Add({take, upper, Path("link.wav"), Path("sub/../take.wav"), take});
        // Names differing in case are two files here; a link, ".." or the same name again lead to one listed.
        QCOMPARE(Column(0), QStringList({take, upper}));
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList(3, QStringLiteral("File already exists in the list!")));
        // Once removed, a file can come back.
        List()->topLevelItem(0)->setSelected(true);
        QTest::keyClick(List(), Qt::Key_Delete);
        QCOMPARE(Column(0), QStringList({upper}));
        Add({Path("link.wav")});
        QCOMPARE(Column(0), QStringList({upper, Path("link.wav")}));
        // Shift+Delete clears the whole list, after which take.wav is accepted again.
        QTest::keyClick(List(), Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(List()->topLevelItemCount(), 0);
        Add({take});
        QCOMPARE(Column(0), QStringList({take}));
    }

    // take.wav's output is itself a listed source, so take.wav is skipped without a question.
    // take_fixed.wav is still repaired, into take_fixed_fixed.wav.
    void outputThatIsAListedSourceIsSkippedWithoutAsking()
    {
        const QString take = WriteSource(QStringLiteral("take.wav"));
        const QString earlierOutput = WriteSource(QStringLiteral("take_fixed.wav"));
        const QByteArray before = ReadAll(earlierOutput);
        Add({take, earlierOutput});
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        Press("btnRepairFiles");
        QCOMPARE(Statuses(), QStringList({"Skipped", "Successful"}));
        QCOMPARE(ReadAll(earlierOutput), before);
        QVERIFY(QFile::exists(Path("take_fixed_fixed.wav")));
        QVERIFY(
            LogText().contains(QStringLiteral("The output '%1' is a file of the list, which is never overwritten.").arg(earlierOutput)));
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList({"1 file(s) repaired successfully."}));
    }

    // Pressing start on an empty list only shows the refusal and writes no log line.
    void emptyListIsRefused()
    {
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        Press("btnRepairFiles");
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList({"Please add files to the list first!"}));
        QVERIFY(m_form->LogLines().join(QString()).isEmpty());
    }
};

// Creates the application and runs each private slot in order, with init before and cleanup after
// every test.
QTEST_MAIN(BatchRepairTest)
#include "BatchRepairTest.moc"
