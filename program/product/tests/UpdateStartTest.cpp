// When the main window starts the update check: after its first showing, with the option on, after a command-line repair, never under /E.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "MainFrm.h"
#include "MendoUtils.h"
#include "MsgFrmTestSupport.h"
#include "TestUpdateServer.h"
#include "controls/FileDialog.h"
#include "controls/SkinMessageBox.h"
#include "settings/RegistryStore.h"
#include "update/CheckUpdateFrm.h"
#include "update/DownloadFolder.h"
#include "update/NewVersionFrm.h"
#include "update/PackageOpener.h"
#include "update/UpdateAddress.h"
#include "update/Version.h"

using mendo::SkinMessageBox;
using Answer = SkinMessageBox::Answer;

class UpdateStartTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    TestCertificate m_tls;
    std::unique_ptr<TestUpdateServer> m_server;
    std::unique_ptr<kestrune::TMainForm> m_form;
    std::unique_ptr<QObject> m_answerers;  // owns the timers that answer dialogs, for one test
    QStringList m_modals;                  // class names of the modal dialogs shown, in order
    QStringList m_logAtCheck;              // the repair log when the check's dialog first appeared
    QStringList m_opened;

    static constexpr char kInfoPath[] = "/update/kstrn/kstrn.inf";

    // A new source each time, so no output of an earlier test asks to be overwritten.
    QString WriteSource()
    {
        static int takes = 0;
        QFile file(m_dir.filePath(QStringLiteral("take%1.wav").arg(++takes)));
        file.open(QIODevice::WriteOnly);
        file.write(msgfrmtest::ToneWav(300));
        return file.fileName();
    }
    // The program's start, with the update check attached as main() attaches it.
    void Start(const QStringList& arguments, bool autoUpdate = true)
    {
        m_form = std::make_unique<kestrune::TMainForm>();
        connect(m_form.get(), &mendo::TMendoMainForm::AfterShow, m_form.get(), &mendo::TMendoMainForm::CheckUpdateAfterShow);
        m_form->FormCreate(arguments);
        m_form->findChild<QCheckBox*>(QStringLiteral("chkAutoUpdate"))->setChecked(autoUpdate);
        if (arguments.isEmpty())
            m_form->show();
    }
    bool CheckSeen() const { return m_modals.contains(QStringLiteral("mendo::TCheckUpdateForm")); }
    // Every modal dialog is recorded as it shows, however briefly it stays open.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isModal())
            return false;
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        if (name == QLatin1String("mendo::TCheckUpdateForm") && !CheckSeen())
            m_logAtCheck = m_form->LogLines();
        m_modals << name;
        return false;
    }
    // Answers the next result dialog of a repair with Close.
    void CloseResultDialog()
    {
        auto* timer = new QTimer(m_answerers.get());
        connect(timer, &QTimer::timeout, [timer] {
            if (auto* dialog = qobject_cast<kestrune::TMsgForm*>(QApplication::activeModalWidget())) {
                timer->stop();
                dialog->reject();
            }
        });
        timer->start(20);
    }

private slots:
    void initTestCase()
    {
        qputenv("LANG", "en_US.UTF-8");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
        QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("tmp")).toUtf8());
        m_tls = TestCertificate::Make(m_dir.path(), QStringLiteral("server"));
        mendo::SetPackageOpenerForTesting([this](const QString& file) {
            m_opened << file;
            return true;
        });
    }
    void init()
    {
        // The program's folder is the repository, whose Lang/ holds the language files.
        mendo::SetProgramFilePath(QStringLiteral(SOURCE_ROOT "/kestrune"));
        QFile::remove(mendo::RegistryStore::DefaultFileName());
        SkinMessageBox::SetNextAnswers({});
        m_server = std::make_unique<TestUpdateServer>(&m_tls);
        m_server->Serve(QString::fromLatin1(kInfoPath), {200, "[update]\r\nnewversion=0.0.0.1\r\n"});
        mendo::SetUpdateServerForTesting(m_server->Url(QString::fromLatin1(kInfoPath)), {m_tls.certificate});
        m_modals.clear();
        m_logAtCheck.clear();
        m_opened.clear();
        m_answerers = std::make_unique<QObject>();
        qApp->installEventFilter(this);
    }
    void cleanup()
    {
        qApp->removeEventFilter(this);
        m_answerers.reset();
        if (m_form)
            m_form->FormDestroy();
        m_form.reset();
        mendo::TDownloadFolder::Remove();
    }

    void checkRunsOnceTheWindowIsShown()
    {
        Start({});
        QTRY_VERIFY(CheckSeen());
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);  // nothing newer: it closes by itself
        QCOMPARE(m_server->Requests(), QStringList{QString::fromLatin1(kInfoPath)});
        QVERIFY(m_form->isVisible());
    }

    void optionOffContactsNothing()
    {
        Start({}, false);
        QTest::qWait(500);
        QVERIFY(m_server->Requests().isEmpty());
        QVERIFY(!CheckSeen());
    }

    // The window shows before a repair named on the command line; the check waits for its end and its result.
    void commandLineRepairRunsToItsEndFirst()
    {
        CloseResultDialog();
        Start({WriteSource()});
        QTRY_VERIFY(CheckSeen());
        QCOMPARE(m_modals.first(), QStringLiteral("kestrune::TMsgForm"));
        QVERIFY2(m_logAtCheck.contains(QStringLiteral("Repair process completes.")), qPrintable(m_logAtCheck.join('\n')));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(m_form->isVisible());
    }

    // A batch that runs when the window first shows keeps the check waiting until the batch is over.
    void batchRunsToItsEndFirst()
    {
        Start({});
        m_form->findChild<QPushButton*>(QStringLiteral("btnBatchRepairTab"))->click();
        mendo::FileDialog::SetNextAnswers({{{WriteSource(), WriteSource()}}});
        m_form->findChild<QPushButton*>(QStringLiteral("btnAddFiles"))->click();
        SkinMessageBox::SetNextAnswers({Answer::Ok});  // the summary
        m_form->findChild<QPushButton*>(QStringLiteral("btnRepairFiles"))->click();
        QVERIFY(!CheckSeen());
        QTRY_VERIFY(CheckSeen());
        QVERIFY2(m_logAtCheck.contains(QStringLiteral("2 file(s) repaired successfully.")), qPrintable(m_logAtCheck.join('\n')));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // With /E the program ends after its repair and never asks the server.
    void neverUnderTheExitSwitch()
    {
        CloseResultDialog();
        Start({WriteSource(), QStringLiteral("/E")});
        QTRY_VERIFY(!m_form->isVisible());
        QTest::qWait(300);
        QVERIFY(m_server->Requests().isEmpty());
        QVERIFY(!CheckSeen());
    }

    // Ended by the system while the check waits for a server that never answers: the dialog goes at once, then the window.
    void terminationEndsAnOpenCheck()
    {
        TestUpdateServer silent(nullptr);
        mendo::SetUpdateServerForTesting(silent.Url(QString::fromLatin1(kInfoPath)), {m_tls.certificate});
        QElapsedTimer sinceTermination;
        auto* terminate = new QTimer(m_answerers.get());
        connect(terminate, &QTimer::timeout, [this, terminate, &sinceTermination] {
            if (qobject_cast<mendo::TCheckUpdateForm*>(QApplication::activeModalWidget())) {
                terminate->stop();
                sinceTermination.start();
                m_form->Terminate();
            }
        });
        terminate->start(20);
        Start({});
        // The check's dialog runs inside this wait: it returns once the dialog has ended.
        QTRY_VERIFY(sinceTermination.isValid());
        QVERIFY2(sinceTermination.elapsed() < 3000, "the dialog waited for the server's stall timeout");
        QTRY_VERIFY(!m_form->isVisible());
    }

    // The user installs: the package goes to the opener and the window closes, which ends the program.
    void installingEndsTheProgram()
    {
        mendo::SetProgramFilePath(QCoreApplication::applicationFilePath());  // stamped with the build's version
        const quint64 current = mendo::GetExeVersion(mendo::ProgramFilePath());
        QVERIFY(current != 0);
        const QString newer = QStringLiteral("%1.%2.%3.%4")
                                  .arg(current >> 48)
                                  .arg((current >> 32) & 0xFFFF)
                                  .arg((current >> 16) & 0xFFFF)
                                  .arg((current & 0xFFFF) + 1);
        m_server->Serve(QStringLiteral("/k.deb"), {200, "!<arch>\ndebian-binary   2.0\n"});
        m_server->Serve(QString::fromLatin1(kInfoPath), {200, "[update]\r\nnewversion=" + newer.toUtf8() + "\r\nfile=" +
                                                                  m_server->Url(QStringLiteral("/k.deb")).toEncoded() + "\r\n"});
        auto* yes = new QTimer(m_answerers.get());
        connect(yes, &QTimer::timeout, [yes] {
            if (auto* offer = qobject_cast<mendo::TNewVersionForm*>(QApplication::activeModalWidget())) {
                yes->stop();
                QTest::mouseClick(offer->findChild<QPushButton*>(QStringLiteral("btnYes")), Qt::LeftButton);
            }
        });
        yes->start(20);
        SkinMessageBox::SetNextAnswers({Answer::Yes});
        Start({});
        QTRY_VERIFY(!m_form->isVisible());
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(QFileInfo(m_opened[0]).fileName(), QStringLiteral("k.deb"));
    }
};

QTEST_MAIN(UpdateStartTest)
#include "UpdateStartTest.moc"
