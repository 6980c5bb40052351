// The window's outward actions: its links and their addresses, the help in the interface language, and saving the log.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "MainFrm.h"
#include "MendoUtils.h"
#include "MsgFrmTestSupport.h"
#include "controls/FileDialog.h"
#include "settings/RegistryStore.h"
#include "tests/FileSizeLimit.h"
#include "tests/UrlRecorder.h"
#include "text/AppLang.h"

using mendo::FileDialog;
using mendo::SkinMessageBox;

namespace {

const QString kSettingsKey = QStringLiteral("Software\\kestrune\\Misc");

void WriteSetting(const QString& name, const QString& value)
{
    mendo::RegistryStore store;
    store.SetValue(kSettingsKey, name, mendo::RegValue::Text(value));
    store.Save();
}

// The window with its log opened up, so a test can give it lines of its own.
class LogForm : public kestrune::TMainForm {
public:
    using TMendoMainForm::AppendLog;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class MainFormLinksTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;                    // the user's configuration
    std::unique_ptr<QTemporaryDir> m_logs;  // where a test saves logs, new for each test
    std::unique_ptr<LogForm> m_form;

    template <typename T = QWidget> T* Child(const char* name) const { return msgfrmtest::Child<T>(*m_form, name); }
    QString Path(const QString& name) const { return m_logs->filePath(name); }
    void Start()
    {
        if (m_form)
            m_form->FormDestroy();
        m_form = std::make_unique<LogForm>();
        m_form->FormCreate({});
        m_form->show();
    }
    void ChooseLanguage(const QString& code)
    {
        mendo::TAppLang::SetLangComboBoxStr(Child<QComboBox>("cmbLang"), code);
        QCOMPARE(mendo::TAppLang::GetLangComboBoxStr(Child<QComboBox>("cmbLang")), code);
    }
    // Clicks the control as the user does, on the page that shows it.
    void Click(const QString& control)
    {
        QWidget* widget = Child(control.toLatin1().constData());
        const bool onAbout = Child("palAboutTab")->isAncestorOf(widget);
        QTest::mouseClick(Child<QPushButton>(onAbout ? "btnAboutTab" : "btnRepairTab"), Qt::LeftButton);
        QVERIFY2(widget->isVisible() && widget->isEnabled(), qPrintable(control));
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // A log with a row that holds a line break, as a multi-line result message leaves it.
    QStringList FillLog()
    {
        const QStringList rows = {QStringLiteral("Start repair process ..."), QStringLiteral("Größe: 'take ✓.wav'"),
                                  QStringLiteral("first\nsecond"), QStringLiteral("Repair process completes.")};
        for (const QString& row : rows)
            m_form->AppendLog(row);
        return rows;
    }

private slots:
    void initTestCase()
    {
        qputenv("LANG", "en_US.UTF-8");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        // The program's folder is the repository, whose Lang/ and Help/ hold the shipped files.
        mendo::SetProgramFilePath(QStringLiteral(SOURCE_ROOT "/kestrune"));
    }
    void init()
    {
        m_logs = std::make_unique<QTemporaryDir>();
        QFile::remove(mendo::RegistryStore::DefaultFileName());
        SkinMessageBox::SetNextAnswers({});
        SkinMessageBox::ShownTexts().clear();
        FileDialog::SetNextAnswers({});
        FileDialog::Asked().clear();
        Start();
    }
    void cleanup()
    {
        m_form->FormDestroy();
        m_form.reset();
    }

    void links_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("opened");
        const QString site = QStringLiteral("https://www.kestrune.com");
        const struct {
            const char* control;
            const char* path;
            bool localised;
        } links[] = {{"labHomepage", "/kestrune/", true},
                     {"labSupportCenter", "/support/", true},
                     {"imgLogo", "/", true},
                     {"btnFacebook", "/socialmedia/facebook.htm", false},
                     {"btnFacebookImage", "/socialmedia/facebook.htm", false},
                     {"btnFeedback", "/contact/", true}};
        for (const auto& link : links) {
            const QString path = QLatin1String(link.path);
            const QString german = link.localised ? QStringLiteral("/de") + path : path;
            QTest::addRow("%s", link.control) << "ENU"
                                              << "" << link.control << site + path;
            QTest::addRow("%s with a code", link.control) << "ENU"
                                                          << "abc" << link.control << site + path + "?utm_source=abc";
            QTest::addRow("%s in German", link.control) << "DEU"
                                                        << "abc" << link.control << site + german + "?utm_source=abc";
        }
    }
    // Each link opens its page, localised where the site has language editions, then with the tracking code.
    void links()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QString, control);
        QFETCH(QString, opened);
        if (!code.isEmpty())
            WriteSetting(QStringLiteral("TrackingCode"), code);
        ChooseLanguage(language);
        UrlRecorder desktop;
        Click(control);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl(opened)});
    }

    // The addresses come from the settings file: a query of their own keeps its place, and anything
    // but a web page opens nothing at all.
    void addressesFromTheSettings()
    {
        m_form->FormDestroy();  // it saves the settings it started with
        m_form.reset();
        WriteSetting(QStringLiteral("FacebookURL"), QStringLiteral("https://www.facebook.com/kestrune?ref=app#posts"));
        WriteSetting(QStringLiteral("FeedbackURL"), QStringLiteral("file:///usr/bin/xterm"));
        WriteSetting(QStringLiteral("ProductURL"), QStringLiteral("/home/user/evil.sh"));
        WriteSetting(QStringLiteral("TrackingCode"), QStringLiteral("abc"));
        Start();
        UrlRecorder desktop;
        Click(QStringLiteral("btnFacebook"));
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.facebook.com/kestrune?ref=app&utm_source=abc#posts"))});
        desktop.opened.clear();
        Click(QStringLiteral("btnFeedback"));
        Click(QStringLiteral("labHomepage"));
        QCOMPARE(desktop.opened, QList<QUrl>{});
    }

    void help_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::newRow("English") << "ENU"
                                 << "kestrune_ENU.html";
        QTest::newRow("German") << "DEU"
                                << "kestrune_DEU.html";
        QTest::newRow("Japanese") << "JPN"
                                  << "kestrune_JPN.html";
        QTest::newRow("Dutch, which has no help of its own") << "NLD"
                                                             << "kestrune_ENU.html";
    }
    // The Help button and F1 open the help page of the interface language, the English one where it has none.
    void help()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        ChooseLanguage(language);
        const QUrl expected = QUrl::fromLocalFile(QStringLiteral(SOURCE_ROOT "/Help/") + page);
        QVERIFY(QFile::exists(expected.toLocalFile()));
        UrlRecorder desktop;
        Click(QStringLiteral("btnHelp"));
        QCOMPARE(desktop.opened, QList<QUrl>{expected});

        desktop.opened.clear();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QTest::keyClick(m_form.get(), Qt::Key_F1);
        QCOMPARE(desktop.opened, QList<QUrl>{expected});
    }

    void plainLogIsTheLinesWithCrLf_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("repair page") << "btnSaveLog";
        QTest::newRow("batch page") << "btnBatchSaveLog";
    }
    // Without the system information the file holds exactly the log's lines, each ended by CR LF.
    void plainLogIsTheLinesWithCrLf()
    {
        QFETCH(QString, button);
        FillLog();
        const QString path = Path(button + QStringLiteral(".log"));
        FileDialog::SetNextAnswers({{{path}, 0, false}});
        Child<QPushButton>(button.toLatin1().constData())->click();
        QCOMPARE(ReadAll(path), QString("Start repair process ...\r\nGröße: 'take ✓.wav'\r\nfirst\r\nsecond\r\n"
                                        "Repair process completes.\r\n")
                                    .toUtf8());
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList());
        QCOMPARE(FileDialog::Asked().size(), 1);
        QCOMPARE(FileDialog::Asked().first().filter, QStringLiteral("Log files (*.log)|*.log"));
    }

    // With it, the report and the settings come first, in their frame, and the log last.
    void fullLogHasItsSectionsInOrder()
    {
        FillLog();
        const QString path = Path(QStringLiteral("full.log"));
        FileDialog::SetNextAnswers({{{path}}});
        Child<QPushButton>("btnSaveLog")->click();
        QVERIFY(FileDialog::Asked().first().optionChecked);  // ticked at the first use
        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.endsWith("\r\n"));
        QVERIFY(!bytes.contains("\r\r") && bytes.count('\n') == bytes.count("\r\n"));
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();  // after the last CR LF
        const QString separator(56, '-');
        QCOMPARE(lines.mid(0, 4), (QStringList{separator, QStringLiteral("Version, system and setting information:"), separator,
                                               QStringLiteral("Version Information:")}));
        const QStringList tail = {QStringLiteral("End of Setting Information"),
                                  separator,
                                  QString(),
                                  QString(),
                                  separator,
                                  QStringLiteral("Log:"),
                                  separator,
                                  QStringLiteral("Start repair process ..."),
                                  QStringLiteral("Größe: 'take ✓.wav'"),
                                  QStringLiteral("first"),
                                  QStringLiteral("second"),
                                  QStringLiteral("Repair process completes."),
                                  separator};
        QCOMPARE(lines.mid(lines.size() - tail.size()), tail);
        int at = 0;
        for (const char* heading : {"Operating System: ", "Memory Status:", "Environment Information:", "Drive Information:",
                                    "End of System Information", "Setting Information:"}) {
            const auto next = lines.indexOf(QRegularExpression(QRegularExpression::escape(heading) + QStringLiteral(".*")), at);
            QVERIFY2(next > at, heading);
            at = static_cast<int>(next);
        }
    }

    // The choice made in the dialog stays for the next save of the run.
    void sysInfoChoiceIsKeptForTheNextSave()
    {
        FillLog();
        FileDialog::SetNextAnswers({{{Path(QStringLiteral("one.log"))}, 0, false}, {{Path(QStringLiteral("two.log"))}}});
        Child<QPushButton>("btnSaveLog")->click();
        Child<QPushButton>("btnBatchSaveLog")->click();
        QVERIFY(!FileDialog::Asked().last().optionChecked);
        QCOMPARE(ReadAll(Path(QStringLiteral("two.log"))), ReadAll(Path(QStringLiteral("one.log"))));
    }

    void cancelWritesNothing()
    {
        FillLog();
        FileDialog::SetNextAnswers({{}});
        Child<QPushButton>("btnSaveLog")->click();
        QCOMPARE(FileDialog::Asked().size(), 1);
        QCOMPARE(QDir(m_logs->path()).entryList({QStringLiteral("*.log")}, QDir::Files), QStringList());
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList());
    }

    // A disk that fills up while saving: the user is told why, and the log saved there before is kept whole.
    void failedSaveShowsTheReasonAndKeepsTheOldFile()
    {
        FillLog();
        const QString path = Path(QStringLiteral("earlier.log"));
        const QByteArray before = QByteArray("an earlier log\r\n").repeated(10);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
        SkinMessageBox::SetNextAnswers({SkinMessageBox::Answer::Ok});
        FileDialog::SetNextAnswers({{{path}, 0, false}});
        {
            FileSizeLimit limit(32);
            QVERIFY(limit.Active());
            Child<QPushButton>("btnSaveLog")->click();
        }
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("Cannot save the log file '%1': File too large").arg(path)});
        QCOMPARE(ReadAll(path), before);
        QCOMPARE(QDir(m_logs->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("earlier.log")});
    }
};

QTEST_MAIN(MainFormLinksTest)
#include "MainFormLinksTest.moc"
