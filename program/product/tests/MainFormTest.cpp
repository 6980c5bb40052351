// The desktop program's window driven as a user drives it, with the real engine: repairs, checks, stops, languages.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include <csignal>
#include <stdexcept>
#include <unistd.h>

#include "MainFrm.h"
#include "MainWindowTestSupport.h"
#include "MendoUtils.h"
#include "MsgFrm.h"
#include "MsgFrmTestSupport.h"
#include "controls/FileDialog.h"
#include "main/TerminationSignal.h"
#include "settings/RegistryStore.h"
#include "text/AppLang.h"

using mendo::FileDialog;
using mendo::SkinMessageBox;
using Answer = SkinMessageBox::Answer;

namespace {

// The window opened up for the test: the clock of a run (its start can be set back and its tick driven,
// so elapsed minutes show without waiting for them), the job wait, and a report handler that can fail.
class ClockedMainForm : public kestrune::TMainForm {
public:
    using TMendoMainForm::FStartTime;
    using TMendoMainForm::Timer;
    using TMendoMainForm::WaitForJob;

    void SetStartMinutesAgo(int minutes) { FStartTime = QDateTime::currentDateTime().addSecs(-60 * minutes); }
    void Tick() { QMetaObject::invokeMethod(&Timer, "timeout"); }

    bool throwOnLogLine = false;
    int logReports = 0;  // engine log lines the window was handed

protected:
    void ProcessRepairMessage(std::uint32_t code, void* param, bool& handled) override
    {
        logReports += code == KSTRN_REPORT_LOG_LINE;
        if (throwOnLogLine && code == KSTRN_REPORT_LOG_LINE)
            throw std::runtime_error("the log is full");
        kestrune::TMainForm::ProcessRepairMessage(code, param, handled);
    }
};

// A 16-bit stereo source with a good header and `gigabytes` of sparse audio behind it: a long copy, cheap on disk.
void WriteLongSource(const QString& path, qint64 gigabytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(DamagedWav(0.1));
    file.resize(gigabytes << 30);
}

// Makes a folder refuse new files, for root too where the filesystem allows it; false when it cannot.
bool MakeUnwritable(const QString& folder)
{
    if (::geteuid() != 0)
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
}

void MakeWritable(const QString& folder)
{
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<kestrune::TMainForm> m_form;

    template <typename T = QWidget> T* Child(const char* name) const { return msgfrmtest::Child<T>(*m_form, name); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString WriteSource(const QString& name, double seconds)
    {
        QFile f(Path(name));
        f.open(QIODevice::WriteOnly);
        f.write(DamagedWav(seconds));
        return f.fileName();
    }
    void Repair(const QString& src, const QString& dst)
    {
        Child<QLineEdit>("txtSrcFile")->setText(src);
        Child<QLineEdit>("txtDstFile")->setText(dst);
        QTest::mouseClick(Child<QPushButton>("btnRepair"), Qt::LeftButton);
    }
    QStringList Log() const { return m_form->LogLines(); }
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Brings the page that holds the button to the front, as a user does, and presses it.
    void Press(const char* button)
    {
        static const std::pair<const char*, QList<const char*>> kTabsToPage[] = {
            {"palRepairTab", {"btnRepairTab"}},
            {"palOptionsSubTab", {"btnOptionsTab", "btnOptionsSubTab"}},
            {"palAdvOptionsSubTab", {"btnOptionsTab", "btnAdvOptionsSubTab"}}};
        auto* target = Child<QPushButton>(button);
        for (const auto& [page, tabs] : kTabsToPage)
            if (Child(page)->isAncestorOf(target))
                for (const char* tab : tabs)
                    QTest::mouseClick(Child<QPushButton>(tab), Qt::LeftButton);
        QVERIFY(target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // The program closed and started again: what it keeps lives in the settings.
    void Restart()
    {
        m_form->FormDestroy();
        m_form = std::make_unique<kestrune::TMainForm>();
        m_form->FormCreate({});
        m_form->show();
        FileDialog::Asked().clear();
    }
    QMap<QString, QString> Boxes() const
    {
        QMap<QString, QString> texts;
        for (const QLineEdit* box : m_form->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^txt"))))
            texts[box->objectName()] = box->text();
        return texts;
    }
    // Repairs a long headerless source, whose scan of sparse zeros keeps the engine busy for a while;
    // the source and whatever output the run left are gone afterwards.
    void RepairLongSource()
    {
        const QString src = Path(QStringLiteral("long.wav"));
        const QString dst = Path(QStringLiteral("long_fixed.wav"));
        QFile big(src);
        big.open(QIODevice::WriteOnly);
        big.resize(6ll << 30);
        big.close();
        Repair(src, dst);
        QFile::remove(src);
        QFile::remove(dst);
    }
    // The form init() made, opened up for the test.
    ClockedMainForm& Clocked() const
    {
        auto* form = dynamic_cast<ClockedMainForm*>(m_form.get());
        if (!form)
            qFatal("the form is not the one init() made");
        return *form;
    }
    QStringList EngineLeftovers() const { return QDir(Path(QStringLiteral("tmp"))).entryList({QStringLiteral("KSTRN*")}, QDir::Files); }

private slots:
    void initTestCase()
    {
        qputenv("LANG", "en_US.UTF-8");
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toUtf8());
        QDir().mkpath(Path(QStringLiteral("tmp")));
        qputenv("TMPDIR", Path(QStringLiteral("tmp")).toUtf8());
        // The program's folder is the repository, whose Lang/ holds the language files.
        mendo::SetProgramFilePath(QStringLiteral(SOURCE_ROOT "/kestrune"));
    }
    void init()
    {
        QFile::remove(mendo::RegistryStore::DefaultFileName());  // each test starts as a new user
        SkinMessageBox::SetNextAnswers({});
        SkinMessageBox::ShownTexts().clear();
        FileDialog::SetNextAnswers({});
        FileDialog::Asked().clear();
        m_form = std::make_unique<ClockedMainForm>();
        m_form->FormCreate({});
        m_form->show();
    }
    void cleanup()
    {
        m_form->FormDestroy();
        m_form.reset();
    }

    void damagedFileIsRepairedEndToEnd()
    {
        const QString src = WriteSource(QStringLiteral("take1.wav"), 2.0);
        QVERIFY(Child<QLineEdit>("txtDstFile")->text().isEmpty());
        Child<QLineEdit>("txtSrcFile")->setText(src);
        QCOMPARE(Child<QLineEdit>("txtDstFile")->text(), Path(QStringLiteral("take1_fixed.wav")));
        QString tempFile;
        OnNextDialog<kestrune::TMsgForm>([&](kestrune::TMsgForm* dialog) {
            tempFile = m_form->TempFile();
            QVERIFY(QFile::exists(tempFile));
            dialog->reject();
        });
        QTest::mouseClick(Child<QPushButton>("btnRepair"), Qt::LeftButton);

        const QString out = Path(QStringLiteral("take1_fixed.wav"));
        QVERIFY(QFile::exists(out));
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), out});
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("2.000000"));
        QCOMPARE(Child<QProgressBar>("Gauge")->value(), 100);
        QCOMPARE(Child<QLabel>("labProgress")->text(), QStringLiteral("100% completed"));
        const QStringList log = Log();
        QCOMPARE(log.first(), QStringLiteral("Start repair process ..."));
        QVERIFY(log.contains(QStringLiteral("Analyzing the source file ...")));
        QVERIFY(log.contains(QStringLiteral("Total processed data in bytes: 352800.")));
        QCOMPARE(log.filter(QStringLiteral("Total processed data in bytes:")).size(), 1);  // one row counting up, not one per block
        QVERIFY(log.contains(QStringLiteral("Repair process completes.")));
        QCOMPARE(log.last(), QStringLiteral("WAV file 'take1.wav' have been repaired successfully!"));
        QVERIFY(!tempFile.isEmpty());
        QVERIFY(!QFile::exists(tempFile));
        QVERIFY(EngineLeftovers().isEmpty());
        QCOMPARE(Child<QPushButton>("btnRepair")->text(), QStringLiteral("&Start Repair"));
        QVERIFY(Child<QLineEdit>("txtSrcFile")->isEnabled());
    }

    void inputChecks_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("dst");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source") << ""
                                   << "x.wav"
                                   << "Please select or input the file to be repaired!";
        QTest::newRow("blank source") << "   "
                                      << "x.wav"
                                      << "Please select or input the file to be repaired!";
        QTest::newRow("missing source") << "/no/such/dir/gone.wav"
                                        << "x.wav"
                                        << "'gone.wav' does not exist! Please select an existing file!";
        QTest::newRow("no output") << "SOURCE"
                                   << "  "
                                   << "Please input the fixed file name!";
        QTest::newRow("source is a folder") << "FOLDER"
                                            << "x.wav"
                                            << "'afolder' does not exist! Please select an existing file!";
        // The repair must never take the place of its own source, however the name is spelled.
        const char* const dstIsSrc = "The fixed file '%1' is the file to be repaired! Please input another name for the fixed file.";
        QTest::newRow("output is the source") << "SOURCE"
                                              << "SOURCE" << QString::fromLatin1(dstIsSrc).arg("s.wav");
        QTest::newRow("output is the source spelled otherwise") << "SOURCE"
                                                                << "DIR/./afolder/../s.wav" << QString::fromLatin1(dstIsSrc).arg("s.wav");
        QTest::newRow("output is a link to the source") << "SOURCE"
                                                        << "LINK" << QString::fromLatin1(dstIsSrc).arg("link.wav");
    }
    void inputChecks()
    {
        QFETCH(QString, src);
        QFETCH(QString, dst);
        QFETCH(QString, message);
        const QString source = WriteSource(QStringLiteral("s.wav"), 0.1);
        SkinMessageBox::SetNextAnswers({Answer::No});  // an earlier run that left its lines
        Repair(source, Path(QStringLiteral("s.txt")));
        const QStringList earlier = Log();
        SkinMessageBox::ShownTexts().clear();
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        QDir().mkpath(Path(QStringLiteral("afolder")));
        QFile::link(source, Path(QStringLiteral("link.wav")));
        const auto resolve = [&](QString name) {
            if (name == QLatin1String("SOURCE"))
                return source;
            if (name == QLatin1String("FOLDER"))
                return Path(QStringLiteral("afolder"));
            if (name == QLatin1String("LINK"))
                return Path(QStringLiteral("link.wav"));
            return name.replace(QLatin1String("DIR"), m_dir.path());
        };
        const QByteArray sourceBefore = ReadAll(source);
        Repair(resolve(src), resolve(dst));
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{message});
        QCOMPARE(Log(), earlier);  // the log is cleared only when a run starts
        QCOMPARE(ReadAll(source), sourceBefore);
    }

    void warningTwoAnsweredNoAbortsWithItsLine()
    {
        const QString src = WriteSource(QStringLiteral("a.wav"), 0.2);
        SkinMessageBox::SetNextAnswers({Answer::No});
        Repair(src, Path(QStringLiteral("a.mp3")));
        QCOMPARE(SkinMessageBox::ShownTexts(),
                 QStringList{QStringLiteral("Warning 2: Extension of destination file 'a.mp3' is invalid! Still proceed?")});
        QCOMPARE(Log().last(), QStringLiteral("Abort repairing file 'a.wav'."));
        QCOMPARE(Log().first(), QStringLiteral("Start repair process ..."));
        QVERIFY(!QFile::exists(Path(QStringLiteral("a.mp3"))));
        QCOMPARE(Child<QPushButton>("btnRepair")->text(), QStringLiteral("&Start Repair"));
        QVERIFY(Child<QPushButton>("btnDstMore")->isEnabled());
    }

    void warningFourCreatesTheMissingFoldersAndWarningOneComesBeforeOverwriting()
    {
        const QString src = WriteSource(QStringLiteral("b.wav"), 0.2);
        const QString dst = Path(QStringLiteral("new/nested/b.wav"));
        SkinMessageBox::SetNextAnswers({Answer::Yes});
        OnNextDialog<kestrune::TMsgForm>([](kestrune::TMsgForm* d) { d->reject(); });
        Repair(src, dst);
        QCOMPARE(SkinMessageBox::ShownTexts().first(),
                 QStringLiteral("Warning 4: The path '%1/' for destination file 'b.wav' does not exist. Create it?")
                     .arg(Path(QStringLiteral("new/nested"))));
        QVERIFY(QFile::exists(dst));

        SkinMessageBox::ShownTexts().clear();
        SkinMessageBox::SetNextAnswers({Answer::No});
        Repair(src, dst);
        QCOMPARE(SkinMessageBox::ShownTexts(),
                 QStringList{QStringLiteral("Warning 1: A file named 'b.wav' already exists. Overwrite it?")});
    }

    // When the repaired file cannot be put at the output path, the run fails, nothing is left half done,
    // and the message says where the repaired copy was kept.
    void outputThatCannotBeWrittenFailsTheRun()
    {
        const QString src = WriteSource(QStringLiteral("d.wav"), 0.2);
        const QString dst = Path(QStringLiteral("taken.wav"));
        QDir().mkpath(dst + QStringLiteral("/inside"));  // a folder stands where the output should go
        SkinMessageBox::SetNextAnswers({Answer::Yes, Answer::Ok});
        Repair(src, dst);
        QCOMPARE(SkinMessageBox::ShownTexts().size(), 2);
        QCOMPARE(SkinMessageBox::ShownTexts().first(), QStringLiteral("Warning 1: A file named 'taken.wav' already exists. Overwrite it?"));
        const QStringList leftovers = EngineLeftovers();
        QCOMPARE(leftovers.size(), 1);
        const QString kept = QDir(Path(QStringLiteral("tmp"))).filePath(leftovers.first());
        const QString says = QStringLiteral("Cannot save the fixed file '%1'! The repaired copy has been kept as '%2'.").arg(dst, kept);
        QCOMPARE(SkinMessageBox::ShownTexts().last(), says);
        QCOMPARE(Log().last(), says);
        QCOMPARE(QFileInfo(kept).size(), 44 + 0.2 * 176400);
        QVERIFY(QFileInfo(dst + QStringLiteral("/inside")).isDir());
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".taken*")}, QDir::Hidden | QDir::Files), QStringList());
        QFile::remove(kept);
    }

    void confirmedStopEndsWithTheUserAbortLine()
    {
        QTimer::singleShot(300, this, [this] {
            QVERIFY(Child<QLineEdit>("txtSrcFile")->isEnabled() == false);
            SkinMessageBox::SetNextAnswers({Answer::Yes, Answer::Ok});
            QTest::mouseClick(Child<QPushButton>("btnRepair"), Qt::LeftButton);
        });
        RepairLongSource();
        QCOMPARE(SkinMessageBox::ShownTexts(),
                 (QStringList{QStringLiteral("The recovery process is still in progress. Are you sure to abort it?"),
                              QStringLiteral("User aborts the repair process.")}));
        QCOMPARE(Log().last(), QStringLiteral("User aborts the repair process."));
    }

    // A language change during a run shows its percentage and elapsed time in the new language, and
    // the elapsed time goes on counting.
    void languageChangeDuringARunKeepsItsProgressAndClock()
    {
        auto* gauge = Child<QProgressBar>("Gauge");
        int percent = -1;
        QString progressText, elapsedText, elapsedAfterTick;
        bool timerRuns = false;
        WhenReady([gauge] { return gauge->value() > 0; },
                  [&] {
                      Clocked().SetStartMinutesAgo(26 * 60 + 3);
                      auto* languages = Child<QComboBox>("cmbLang");
                      languages->setCurrentIndex(languages->findText(QStringLiteral("Deutsch"), Qt::MatchStartsWith));
                      percent = gauge->value();
                      progressText = Child<QLabel>("labProgress")->text();
                      elapsedText = Child<QLabel>("labConsumedTime")->text();
                      timerRuns = Clocked().Timer.isActive();
                      Clocked().SetStartMinutesAgo(26 * 60 + 4);
                      Clocked().Tick();
                      elapsedAfterTick = Child<QLabel>("labConsumedTime")->text();
                      SkinMessageBox::SetNextAnswers({Answer::Yes, Answer::Ok});
                      QTest::mouseClick(Child<QPushButton>("btnRepair"), Qt::LeftButton);
                  });
        RepairLongSource();
        QVERIFY(percent > 0);
        QCOMPARE(progressText, QStringLiteral("%1% abgeschlossen").arg(percent));
        QCOMPARE(elapsedText, QStringLiteral("1 Tag(e) 2 Stunde(n) 3 Minute(n) "));
        QVERIFY(timerRuns);
        QCOMPARE(elapsedAfterTick, QStringLiteral("1 Tag(e) 2 Stunde(n) 4 Minute(n) "));
        QCOMPARE(Log().last(), QStringLiteral("Der Benutzer hat den Reparaturvorgang abgebrochen."));
    }

    // While the question whether to stop is open, the run's timer goes on and its ticks move the elapsed time.
    void elapsedTimeMovesWhileTheStopQuestionIsOpen()
    {
        QString question, elapsedText;
        bool timerRuns = false;
        WhenReady([this] { return !Child<QLineEdit>("txtSrcFile")->isEnabled(); },
                  [&] {
                      OnNextDialog<QMessageBox>([&](QMessageBox* box) {
                          question = box->text();
                          timerRuns = Clocked().Timer.isActive();
                          Clocked().SetStartMinutesAgo(3);
                          Clocked().Tick();
                          elapsedText = Child<QLabel>("labConsumedTime")->text();
                          SkinMessageBox::SetNextAnswers({Answer::Ok});  // the note that the run was stopped
                          for (QAbstractButton* button : box->buttons())
                              if (box->buttonRole(button) == QMessageBox::YesRole)
                                  button->click();
                      });
                      QTest::mouseClick(Child<QPushButton>("btnRepair"), Qt::LeftButton);
                  });
        RepairLongSource();
        QCOMPARE(question, QStringLiteral("The recovery process is still in progress. Are you sure to abort it?"));
        QVERIFY(timerRuns);
        QCOMPARE(elapsedText, QStringLiteral("0 day(s) 0 hour(s) 3 minute(s) "));
        QCOMPARE(Log().last(), QStringLiteral("User aborts the repair process."));
    }

    void goToOptionsLandsOnTheOptionsTabWithTheLastSubTab()
    {
        QTest::mouseClick(Child<QPushButton>("btnOptionsTab"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>("btnAdvOptionsSubTab"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>("btnRepairTab"), Qt::LeftButton);
        QVERIFY(Child("palRepairTab")->isVisible());
        OnNextDialog<kestrune::TMsgForm>(
            [](kestrune::TMsgForm* d) { QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnGoToOptions")), Qt::LeftButton); });
        Repair(WriteSource(QStringLiteral("c.wav"), 0.3), Path(QStringLiteral("c_fixed.wav")));
        QCOMPARE(m_form->GetActiveMainTabIndex(), 3);
        QCOMPARE(m_form->GetActiveSubTabIndex(), 2);
        QVERIFY(Child("palAdvOptionsSubTab")->isVisible());
        QVERIFY(!Child("btnFacebook")->isVisible());
        QVERIFY(Child("btnHelp")->isVisible());
    }

    void commandLineRepairsAnAbsolutePathAndEndsWithE()
    {
        const QString src = WriteSource(QStringLiteral("cmd.wav"), 0.3);
        m_form->FormDestroy();
        m_form = std::make_unique<kestrune::TMainForm>();
        OnNextDialog<kestrune::TMsgForm>([](kestrune::TMsgForm* d) { d->reject(); });
        m_form->FormCreate({QStringLiteral("/O"), src, QStringLiteral("-e")});
        QVERIFY(QFile::exists(Path(QStringLiteral("cmd_fixed.wav"))));
        QVERIFY(Child<QCheckBox>("chkOpenFixed")->isChecked());
        QTRY_VERIFY(!m_form->isVisible());  // the exit switch closes the window, which ends the program
    }

    // "Open with Kestrune" in a file manager starts the program with the file's whole path alone (the desktop entry's %f):
    // it is repaired at start and the window stays open.
    void fileOpenedFromTheFileManagerIsRepairedAtStart()
    {
        const QString src = WriteSource(QStringLiteral("Take 1 – señal.wav"), 0.3);
        m_form->FormDestroy();
        m_form = std::make_unique<kestrune::TMainForm>();
        OnNextDialog<kestrune::TMsgForm>([](kestrune::TMsgForm* d) { d->reject(); });
        m_form->FormCreate({src});
        QVERIFY(QFile::exists(Path(QStringLiteral("Take 1 – señal_fixed.wav"))));
        QCOMPARE(Child<QLineEdit>("txtSrcFile")->text(), src);
        QTest::qWait(50);
        QVERIFY(m_form->isVisible());
    }

    void commandLineWithOnlySwitchesOrAMissingFileSaysSo()
    {
        m_form->FormDestroy();
        m_form = std::make_unique<kestrune::TMainForm>();
        SkinMessageBox::SetNextAnswers({Answer::Ok, Answer::Ok});
        m_form->FormCreate({QStringLiteral("/E")});
        m_form->FormDestroy();
        m_form = std::make_unique<kestrune::TMainForm>();
        m_form->FormCreate({QStringLiteral("/tmp/kestrune-no-such.wav")});
        QCOMPARE(SkinMessageBox::ShownTexts(),
                 (QStringList{QStringLiteral("Cannot open file ''!"), QStringLiteral("Cannot open file '/tmp/kestrune-no-such.wav'!")}));
        QTest::qWait(50);
        QVERIFY(m_form->isVisible());
    }

    // Every caption that English gives a text changes with German, and the inputs still line up.
    void languageSwitchChangesEveryCaption()
    {
        const auto captions = [this] {
            // The window's own captions, not those inside Qt's file dialogs.
            QMap<QString, QString> texts;
            const QRegularExpression ours(QStringLiteral("^(lab|btn|chk|grb)"));
            for (auto* b : m_form->findChildren<QAbstractButton*>(ours))
                texts[b->objectName()] = b->text();
            for (auto* l : m_form->findChildren<QLabel*>(ours))
                texts[l->objectName()] = l->text();
            return texts;
        };
        const auto english = captions();
        auto* languages = Child<QComboBox>("cmbLang");
        languages->setCurrentIndex(languages->findText(QStringLiteral("Deutsch"), Qt::MatchStartsWith));
        const auto german = captions();
        static const QStringList neutral = {QStringLiteral("..."), QStringLiteral("Kestrune"), QStringLiteral("f")};
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            if (it.value().isEmpty() || neutral.contains(it.value()) || it.key().isEmpty() ||
                it.key().startsWith(QStringLiteral("labVersion")) || it.key() == QStringLiteral("labHomepage") ||
                it.key() == QStringLiteral("labSupportCenter") || it.key() == QStringLiteral("labConsumedTime") ||
                it.key() == QStringLiteral("labBatchConsumedTime") || it.key() == QStringLiteral("labProgress") ||
                it.key() == QStringLiteral("labBatchProgress"))
                continue;
            QVERIFY2(german.value(it.key()) != it.value(), qPrintable(it.key() + ": " + it.value()));
        }
        QCOMPARE(Child<QLabel>("labHomepage")->text(), QStringLiteral("https://www.kestrune.com/de/kestrune/"));
        // The inputs start right of the longest label, once the layout has taken the new texts.
        QApplication::processEvents();
        const int srcLeft = Child("txtSrcFile")->x();
        QVERIFY(srcLeft > Child("labSelSrcFile")->x() + Child("labSelSrcFile")->sizeHint().width());
        QVERIFY(srcLeft > Child("labSelDstFile")->x() + Child("labSelDstFile")->sizeHint().width());
        QCOMPARE(Child("txtDstFile")->x(), srcLeft);
    }

    // The direction comes from the language, not from its file: Arabic turns the window, the result dialog and the log right
    // to left, with paths and numbers isolated inside the log's sentences; English turns them back.
    void rightToLeftLanguageTurnsTheWholeProgram()
    {
        auto* languages = Child<QComboBox>("cmbLang");
        mendo::TAppLang::SetLangComboBoxStr(languages, QStringLiteral("ARA"));
        QCOMPARE(mendo::TAppLang::GetLangComboBoxStr(languages), QStringLiteral("ARA"));
        QCOMPARE(m_form->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(Child("txtSrcFile")->layoutDirection(), Qt::RightToLeft);
        QApplication::processEvents();
        QVERIFY(Child("labSelSrcFile")->x() > Child("txtSrcFile")->x());  // the label stands right of its box

        const QString src = WriteSource(QStringLiteral("arabic.wav"), 1.0);
        Child<QLineEdit>("txtSrcFile")->setText(src);
        Qt::LayoutDirection dialogDirection = Qt::LeftToRight;
        OnNextDialog<kestrune::TMsgForm>([&](kestrune::TMsgForm* d) {
            dialogDirection = d->layoutDirection();
            d->reject();
        });
        QTest::mouseClick(Child<QPushButton>("btnRepair"), Qt::LeftButton);
        QVERIFY(QFile::remove(Path(QStringLiteral("arabic_fixed.wav"))));
        QCOMPARE(dialogDirection, Qt::RightToLeft);
        const QString isolatedSource = QChar(0x2068) + src + QChar(0x2069);
        const QString isolatedBytes = QChar(0x2068) + QStringLiteral("176400") + QChar(0x2069);  // the engine's count
        QVERIFY2(!Log().filter(isolatedSource).isEmpty(), qPrintable(Log().join('\n')));
        QVERIFY2(!Log().filter(isolatedBytes).isEmpty(), qPrintable(Log().join('\n')));

        mendo::TAppLang::SetLangComboBoxStr(languages, QStringLiteral("ENU"));
        QCOMPARE(m_form->layoutDirection(), Qt::LeftToRight);
        QApplication::processEvents();
        QVERIFY(Child("labSelSrcFile")->x() < Child("txtSrcFile")->x());
    }

    void browseButtonFillsItsBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        using Mode = FileDialog::Mode;
        QTest::newRow("source") << "btnSrcMore"
                                << "txtSrcFile" << int(Mode::OpenFile) << "/rec/take1.wav"
                                << "/rec/take1.wav";
        QTest::newRow("output") << "btnDstMore"
                                << "txtDstFile" << int(Mode::SaveFile) << "/out/take1_fixed.wav"
                                << "/out/take1_fixed.wav";
        QTest::newRow("sample file") << "btnSampleMore"
                                     << "txtSampleFile" << int(Mode::OpenFile) << "/rec/sample.wav"
                                     << "/rec/sample.wav";
        QTest::newRow("temporary folder") << "btnMoreDir"
                                          << "txtTempDir" << int(Mode::Folder) << "/scratch"
                                          << "/scratch/";
        QTest::newRow("temporary folder with its delimiter") << "btnMoreDir"
                                                             << "txtTempDir" << int(Mode::Folder) << "/scratch/"
                                                             << "/scratch/";
    }
    void browseButtonFillsItsBox()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(int, mode);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        FileDialog::SetNextAnswers({{{chosen}}});
        Press(qPrintable(button));
        QCOMPARE(FileDialog::Asked().size(), 1);
        QCOMPARE(int(FileDialog::Asked().first().mode), mode);
        QCOMPARE(Child<QLineEdit>(qPrintable(box))->text(), shown);
    }

    void cancelledBrowseChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        for (const char* button : {"btnSrcMore", "btnDstMore", "btnSampleMore", "btnMoreDir"})
            QTest::newRow(button) << button;
    }
    void cancelledBrowseChangesNothing()
    {
        QFETCH(QString, button);
        Child<QLineEdit>("txtSrcFile")->setText(QStringLiteral("/rec/kept.wav"));
        Child<QLineEdit>("txtDstFile")->setText(QStringLiteral("/out/kept.wav"));
        Child<QLineEdit>("txtSampleFile")->setText(QStringLiteral("/rec/kept-sample.wav"));
        Child<QLineEdit>("txtTempDir")->setText(QStringLiteral("/scratch/kept/"));
        const auto before = Boxes();
        FileDialog::SetNextAnswers({{}});
        Press(qPrintable(button));
        QCOMPARE(FileDialog::Asked().size(), 1);
        QCOMPARE(Boxes(), before);
    }

    // A chosen source brings its output name, and the source dialog comes back where that source
    // was, with the file type chosen, also after the program has started again.
    void sourceDialogRemembersWhereTheSourceWasChosen()
    {
        FileDialog::SetNextAnswers({{{QStringLiteral("/rec/a/take1.wav")}, 2}});
        Press("btnSrcMore");
        QCOMPARE(Child<QLineEdit>("txtDstFile")->text(), QStringLiteral("/rec/a/take1_fixed.wav"));
        const FileDialog::Request first = FileDialog::Asked().first();
        QCOMPARE(first.filter, QStringLiteral("WAV files (*.wav)|*.wav|All files (*.*)|*.*"));
        QCOMPARE(first.filterIndex, 1);
        QCOMPARE(first.title, QString());

        Restart();
        FileDialog::SetNextAnswers({{}});
        Press("btnSrcMore");
        QCOMPARE(FileDialog::Asked().first().folder, QStringLiteral("/rec/a/"));
        QCOMPARE(FileDialog::Asked().first().filterIndex, 2);
    }

    // The sample button opens the open dialog where the source button left it; the settings keep
    // only what the source button chose.
    void sampleDialogOpensWhereTheSourceDialogWasLeft()
    {
        FileDialog::SetNextAnswers({{{QStringLiteral("/rec/a/take1.wav")}, 2}, {{QStringLiteral("/rec/b/sample.wav")}, 1}, {}});
        Press("btnSrcMore");
        Press("btnSampleMore");
        QCOMPARE(Child<QLineEdit>("txtSampleFile")->text(), QStringLiteral("/rec/b/sample.wav"));
        QCOMPARE(Child<QLineEdit>("txtSrcFile")->text(), QStringLiteral("/rec/a/take1.wav"));
        QCOMPARE(FileDialog::Asked()[1].folder, QStringLiteral("/rec/a"));
        QCOMPARE(FileDialog::Asked()[1].filterIndex, 2);
        Press("btnSrcMore");
        QCOMPARE(FileDialog::Asked()[2].folder, QStringLiteral("/rec/a/"));
        QCOMPARE(FileDialog::Asked()[2].filterIndex, 2);
    }

    // The output dialog opens with no name, where it was left, on the file type last chosen in it;
    // the type outlives the program.
    void outputDialogRemembersTheChosenType()
    {
        FileDialog::SetNextAnswers({{{QStringLiteral("/out/x.wav")}, 2}, {}});
        Press("btnDstMore");
        Press("btnDstMore");
        QCOMPARE(FileDialog::Asked()[0].filter, QStringLiteral("WAV files (*.wav)|*.wav|All files (*.*)|*.*"));
        QCOMPARE(FileDialog::Asked()[0].filterIndex, 1);
        QCOMPARE(FileDialog::Asked()[1].folder, QStringLiteral("/out"));
        QCOMPARE(FileDialog::Asked()[1].filterIndex, 2);
        QCOMPARE(Child<QLineEdit>("txtDstFile")->text(), QStringLiteral("/out/x.wav"));

        Restart();
        FileDialog::SetNextAnswers({{}});
        Press("btnDstMore");
        QCOMPARE(FileDialog::Asked().first().filterIndex, 2);
    }

    void temporaryFolderDialogOpensOnTheBoxWithItsTitle()
    {
        Child<QLineEdit>("txtTempDir")->setText(QStringLiteral("/scratch/old/"));
        FileDialog::SetNextAnswers({{{QStringLiteral("/scratch/new")}}});
        Press("btnMoreDir");
        QCOMPARE(FileDialog::Asked().first().title, QStringLiteral("Select directory for temporary files:"));
        QCOMPARE(FileDialog::Asked().first().folder, QStringLiteral("/scratch/old/"));
        QCOMPARE(Child<QLineEdit>("txtTempDir")->text(), QStringLiteral("/scratch/new/"));
    }

    // A name that looks like markup is shown as written, in the result and in the log.
    void nameThatLooksLikeMarkupIsShownAsWritten()
    {
        const QString src = WriteSource(QStringLiteral("x<i>y & z.wav"), 0.2);
        QString shown;
        OnNextDialog<kestrune::TMsgForm>([&](kestrune::TMsgForm* d) {
            shown = d->findChild<QLabel*>(QStringLiteral("labMsg"))->text();
            d->reject();
        });
        Repair(src, Path(QStringLiteral("xy_fixed.wav")));
        QCOMPARE(Log().last(), QStringLiteral("WAV file 'x<i>y & z.wav' have been repaired successfully!"));
        QVERIFY2(shown.contains(QStringLiteral("x&lt;i&gt;y &amp; z.wav")), qPrintable(shown));
    }

    // The running byte count reaches the window a few times a second, not once per 4096 bytes, and the
    // log still ends with the last count after the lines before it.
    void runningCountIsHandedOverInBatches()
    {
        // 3528000 bytes: 862 counts; one goes over with each of the hundred progress steps, to keep the order.
        const QString src = WriteSource(QStringLiteral("count.wav"), 20.0);
        OnNextDialog<kestrune::TMsgForm>([](kestrune::TMsgForm* d) { d->reject(); });
        Repair(src, Path(QStringLiteral("count_fixed.wav")));
        QVERIFY2(Clocked().logReports < 300, qPrintable(QString::number(Clocked().logReports)));
        const QStringList log = Log();
        const qsizetype analyzing = log.indexOf(QStringLiteral("Analyzing the source file ..."));
        QVERIFY(analyzing >= 0);
        QCOMPARE(log.at(analyzing + 1), QStringLiteral("Total processed data in bytes: 3528000."));
    }

    // Known before anything runs, not after a long repair whose result could not be saved.
    void outputFolderThatCannotBeWrittenIsRefused()
    {
        const QString src = WriteSource(QStringLiteral("ro.wav"), 0.2);
        const QString folder = Path(QStringLiteral("locked"));
        QDir().mkpath(folder);
        if (!MakeUnwritable(folder))
            QSKIP("this filesystem cannot make a folder refuse root");
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        Repair(src, folder + QStringLiteral("/ro_fixed.wav"));
        MakeWritable(folder);
        QCOMPARE(
            SkinMessageBox::ShownTexts(),
            QStringList{
                QStringLiteral("Cannot write to the directory '%1/'! Please select another directory for the fixed file.").arg(folder)});
        QCOMPARE(Log().last(), QStringLiteral("Abort repairing file 'ro.wav'."));
        QVERIFY(QDir(folder).isEmpty());
        QVERIFY(EngineLeftovers().isEmpty());
    }

    // A stop during the copy: where nothing was, the part repaired so far is placed and the log says
    // so; an existing output is never replaced by it. The temporary file goes either way.
    void stoppedCopyNeverReplacesAnExistingOutput_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::newRow("no output before") << false;
        QTest::newRow("an output before") << true;
    }
    void stoppedCopyNeverReplacesAnExistingOutput()
    {
        QFETCH(bool, existed);
        const QString src = Path(QStringLiteral("long-take.wav"));
        const QString dst = Path(QStringLiteral("long-take_fixed.wav"));
        WriteLongSource(src, 6);
        QFile::remove(dst);
        if (existed) {
            QFile old(dst);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier repair");
        }
        SkinMessageBox::SetNextAnswers({Answer::Yes});  // Warning 1, when the output exists
        QTimer stopper;
        connect(&stopper, &QTimer::timeout, this, [&] {
            if (Log().filter(QStringLiteral("Total processed data in bytes:")).isEmpty())
                return;
            stopper.stop();
            SkinMessageBox::SetNextAnswers({Answer::Yes, Answer::Ok});
            QTest::mouseClick(Child<QPushButton>("btnRepair"), Qt::LeftButton);
        });
        stopper.start(5);
        Repair(src, dst);
        QCOMPARE(SkinMessageBox::ShownTexts().last(), QStringLiteral("User aborts the repair process."));
        if (existed) {
            QCOMPARE(ReadAll(dst), QByteArray("an earlier repair"));
            QVERIFY(Log().contains(QStringLiteral("The repair was stopped: the existing file '%1' has been kept unchanged.").arg(dst)));
        } else {
            QVERIFY(QFileInfo(dst).size() > 44);
            QVERIFY(Log().contains(QStringLiteral("The repair was stopped: '%1' holds only the audio repaired so far.").arg(dst)));
        }
        QVERIFY(EngineLeftovers().isEmpty());
        QFile::remove(src);
        QFile::remove(dst);
    }

    void failedRunLeavesNoTemporaryFile()
    {
        const QString src = Path(QStringLiteral("empty.wav"));
        QFile empty(src);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write(DamagedWav(0));  // a header and no audio at all
        empty.close();
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        Repair(src, Path(QStringLiteral("empty_fixed.wav")));
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("Fail to repair file '%1'!").arg(src)});
        QVERIFY(EngineLeftovers().isEmpty());
    }

    // One wrongly typed value is reported and takes its default; it does not empty the others.
    void wronglyTypedSettingKeepsTheOthers()
    {
        Child<QSpinBox>("txtBitsPerSample")->setValue(24);
        m_form->FormDestroy();  // the settings are saved here, then damaged by hand
        {
            mendo::RegistryStore store;
            store.SetValue(QStringLiteral("Software\\kestrune\\Misc"), QStringLiteral("NumChannels"),
                           mendo::RegValue::Text(QStringLiteral("6")));
            store.SetValue(QStringLiteral("Software\\kestrune\\Misc"), QStringLiteral("SampleRate"),
                           mendo::RegValue{mendo::RegType::Binary, {}, 0, QByteArray("\x01\x02")});
            store.Save();
        }
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        SkinMessageBox::ShownTexts().clear();
        m_form = std::make_unique<kestrune::TMainForm>();
        m_form->FormCreate({});
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("Invalid data type for 'SampleRate'")});
        QCOMPARE(Child<QSpinBox>("txtNumChannels")->value(), 6);
        QCOMPARE(Child<QDoubleSpinBox>("txtSampleRate")->value(), 44100.0);
        QCOMPARE(Child<QSpinBox>("txtBitsPerSample")->value(), 24);
        QVERIFY(Child<QLabel>("labHomepage")->text().contains(QStringLiteral("www.kestrune.com")));  // the web addresses too
    }

    // An error in a report handler ends the run cleanly: the job is stopped before the error is shown.
    void errorInAReportHandlerStopsTheJobAndIsShown()
    {
        Clocked().throwOnLogLine = true;
        const QString src = WriteSource(QStringLiteral("h.wav"), 0.5);
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        Repair(src, Path(QStringLiteral("h_fixed.wav")));
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("the log is full")});
        QCOMPARE(Child<QPushButton>("btnRepair")->text(), QStringLiteral("&Start Repair"));
        QVERIFY(EngineLeftovers().isEmpty());
    }

    // A job the system refuses a thread for is an error, not a wait for ever.
    void jobThatCannotStartIsAnError()
    {
        const std::unique_ptr<QThread> job(QThread::create([] {}));
        job->setStackSize(1);  // no system starts a thread with a stack that small
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Clocked().WaitForJob(*job));
    }

    // Ended by the system during a repair: the repair stops without a question, nothing is left behind, the window closes.
    void terminationStopsTheRunAndClosesTheWindow()
    {
        mendo::TerminationSignal termination;
        connect(&termination, &mendo::TerminationSignal::Received, m_form.get(), &kestrune::TMainForm::Terminate);
        const QString src = Path(QStringLiteral("long-term.wav"));
        WriteLongSource(src, 6);
        QTimer::singleShot(300, [] { ::raise(SIGTERM); });
        Repair(src, Path(QStringLiteral("long-term_fixed.wav")));
        QTRY_VERIFY(!m_form->isVisible());
        QVERIFY(
            !SkinMessageBox::ShownTexts().contains(QStringLiteral("The recovery process is still in progress. Are you sure to abort it?")));
        QVERIFY(EngineLeftovers().isEmpty());
        QFile::remove(src);
        QFile::remove(Path(QStringLiteral("long-term_fixed.wav")));
    }

    void sampleRateReachesItsLargestValueAndOptionsReachTheEngine()
    {
        auto* rate = Child<QDoubleSpinBox>("txtSampleRate");
        rate->setValue(4294967295.0);
        QCOMPARE(rate->value(), 4294967295.0);
        Child<QSpinBox>("txtNumChannels")->setValue(1);
        Child<QLineEdit>("txtSampleFile")->setText(QStringLiteral("/rec/sample.wav"));
        TOptionsStruct options{};
        m_form->GetRepairOptionsStruct(options);
        QCOMPARE(options.dwSampleRate, 4294967295u);
        // New settings let the audio tell the format; the three values are its fallback.
        QVERIFY(Child<QCheckBox>("chkAutoFormat")->isChecked());
        QCOMPARE(options.wNumChannels, quint16(KSTRN_DETERMINE | 1));
        QCOMPARE(options.wBitsPerSample, quint16(KSTRN_DETERMINE | 16));
        QCOMPARE(options.wLangID, quint16(0x0409));
        QCOMPARE(QString::fromUtf16(options.lpszSampleFile), QStringLiteral("/rec/sample.wav"));
        // The engine writes into the temporary folder of the options.
        QCOMPARE(QString::fromUtf16(options.lpszTempDirStr), Child<QLineEdit>("txtTempDir")->text());
        QVERIFY(!Child<QCheckBox>("chkOpenFixed")->isEnabled());  // the product cannot open a repaired file

        Child<QCheckBox>("chkAutoFormat")->setChecked(false);
        m_form->GetRepairOptionsStruct(options);
        QCOMPARE(options.wNumChannels, quint16(1));
        QCOMPARE(options.wBitsPerSample, quint16(16));
        // The largest values the boxes take never reach the flag bits of the record.
        Child<QSpinBox>("txtNumChannels")->setValue(65535);
        Child<QSpinBox>("txtBitsPerSample")->setValue(65535);
        m_form->GetRepairOptionsStruct(options);
        QCOMPARE(options.wNumChannels, quint16(0x7FFF));
        QCOMPARE(options.wBitsPerSample, quint16(0x1FFF));
        Child<QSpinBox>("txtNumChannels")->setValue(1);
        Child<QSpinBox>("txtBitsPerSample")->setValue(16);

        // Metadata is kept only when asked, on the Advanced Options page.
        auto* keep = Child<QCheckBox>("chkKeepMetadata");
        QVERIFY(!keep->isChecked());
        QVERIFY(Child<QWidget>("palAdvOptionsSubTab")->isAncestorOf(keep));
        QCOMPARE(keep->text(), QStringLiteral("Keep &metadata chunks (bext, LIST/INFO, iXML, cue) in the fixed file"));
        keep->setChecked(true);
        m_form->GetRepairOptionsStruct(options);
        QCOMPARE(options.wBitsPerSample, quint16(KSTRN_KEEP_METADATA | 16));
    }

    // The metadata option outlives the window, and a repair with it keeps the source's chunks.
    void keptMetadataIsSavedAndReachesTheOutput()
    {
        Child<QCheckBox>("chkKeepMetadata")->setChecked(true);
        m_form->FormDestroy();
        m_form = std::make_unique<kestrune::TMainForm>();
        m_form->FormCreate({});
        QVERIFY(Child<QCheckBox>("chkKeepMetadata")->isChecked());

        QByteArray wav = DamagedWav(4000);
        const QByteArray list("LIST\x0c\0\0\0INFOINAM\x04\0\0\0Tak\0", 20);
        wav.insert(36, list);  // before the data, whose size of 0 runs to the end
        const QString src = Path(QStringLiteral("kept.wav"));
        QFile f(src);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wav);
        f.close();
        OnNextDialog<kestrune::TMsgForm>([](kestrune::TMsgForm* d) { d->reject(); });
        Repair(src, Path(QStringLiteral("kept_fixed.wav")));
        QVERIFY(ReadAll(Path(QStringLiteral("kept_fixed.wav"))).endsWith(list));
    }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
