// The saved log file (its bytes, and the old file kept whole when writing fails) and the save-log dialog's choice.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "controls/FileDialog.h"
#include "dialogs/LogFile.h"
#include "dialogs/SaveLogDlg.h"
#include "tests/FileSizeLimit.h"
#include "text/IniReader.h"
#include "text/MendoLoadStr.h"

using namespace mendo;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class LogFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        const IniReader english(m_dir.filePath(QStringLiteral("none.ini")));  // no file: the built-in texts
        LoadMendoStrings(&english);
    }
    void init()
    {
        FileDialog::SetNextAnswers({});
        FileDialog::Asked().clear();
    }

    void linesEndInCrLf_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lines") << QStringList{"Start repair process ...", "", "done"}
                               << QByteArray("Start repair process ...\r\n\r\ndone\r\n");
        QTest::newRow("utf-8") << QStringList{"Datei 'Größe ✓.wav'", "ファイル"} << QString("Datei 'Größe ✓.wav'\r\nファイル\r\n").toUtf8();
        QTest::newRow("line breaks inside rows")
            << QStringList{"a\nb", "c\r\nd", "e\rf", "g\n"} << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n\r\n");
        QTest::newRow("empty log") << QStringList{} << QByteArray();
    }
    void linesEndInCrLf()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("repair.log"));
        QFile::remove(path);
        QString reason;
        QVERIFY(WriteLogFile(path, lines, reason));
        QCOMPARE(ReadAll(path), bytes);
    }

    void replacesAnExistingFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("old.log"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
        old.close();
        QString reason;
        QVERIFY(WriteLogFile(path, {QStringLiteral("new")}, reason));
        QCOMPARE(ReadAll(path), QByteArray("new\r\n"));
    }

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("lineLength");
        // Small writes wait in the file's buffer and fail when it is written out at the end; a large
        // one goes to the disk at once and fails there.
        QTest::newRow("fails at the end") << 200;
        QTest::newRow("fails while writing") << 100000;
    }
    // A disk that fills up while the log is written: an error with the reason, the old file as it was, nothing left behind.
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(int, lineLength);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kept.log"));
        const QByteArray before = "the log saved earlier\r\n";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
        QString reason;
        bool written = true;
        {
            FileSizeLimit limit(64);
            QVERIFY(limit.Active());
            written = WriteLogFile(path, {QString(lineLength, 'y'), QStringLiteral("last")}, reason);
        }
        QVERIFY(!written);
        QVERIFY2(!reason.isEmpty(), "the reason is shown to the user");
        QCOMPARE(ReadAll(path), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.log")});
    }

    void targetThatCannotBeCreated_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << "no/such/folder/x.log";
        QTest::newRow("a folder") << "afolder";
    }
    void targetThatCannotBeCreated()
    {
        QFETCH(QString, name);
        QDir(m_dir.path()).mkpath(QStringLiteral("afolder"));
        QString reason;
        QVERIFY(!WriteLogFile(m_dir.filePath(name), {QStringLiteral("x")}, reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("afolder"))).isDir());
    }

    // Ticked at the first use; the user's choice stays for the later uses, whether or not a file was chosen.
    void sysInfoChoiceLastsForTheRun()
    {
        TSaveLogDialog dialog;
        QVERIFY(dialog.IncludeSysInfo());
        FileDialog::SetNextAnswers({{{QStringLiteral("/logs/a.log")}, 0, false}, {{}, 0, true}, {{QStringLiteral("/logs/b.log")}}});
        QVERIFY(dialog.Execute(nullptr));
        QCOMPARE(dialog.FileName(), QStringLiteral("/logs/a.log"));
        QVERIFY(!dialog.IncludeSysInfo());
        QVERIFY(!dialog.Execute(nullptr));  // cancelled after ticking the box again
        QVERIFY(dialog.IncludeSysInfo());
        QVERIFY(dialog.Execute(nullptr));
        QCOMPARE(dialog.FileName(), QStringLiteral("/logs/b.log"));

        const QList<FileDialog::Request>& asked = FileDialog::Asked();
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[0].mode, FileDialog::Mode::SaveFile);
        QCOMPARE(asked[0].filter, QStringLiteral("Log files (*.log)|*.log"));
        QCOMPARE(asked[0].option, QStringLiteral("Include S&ystem Information"));
        QCOMPARE(asked[0].title, QString());
        QVERIFY(asked[0].optionChecked);
        QVERIFY(!asked[1].optionChecked);
        QVERIFY(asked[2].optionChecked);
        QCOMPARE(asked[1].folder, QStringLiteral("/logs"));  // it opens where it was left
        QVERIFY(TSaveLogDialog().IncludeSysInfo());          // never stored: a new run starts ticked
    }
};

QTEST_MAIN(LogFileTest)
#include "LogFileTest.moc"
