// The checks a run makes before it starts: sources, same files, writable folders, drives.
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "main/FileChecks.h"
#include "main/tests/MainTests.h"

using namespace mendo;

// Each test function runs against files made once in a temporary folder, which is removed with the
// object.
class FileChecksTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // a.wav is an empty file, closed when file goes out of scope; link.wav is a symbolic link
        // to it.
        QFile file(Path(QStringLiteral("a.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("folder"))));
        QVERIFY(QFile::link(Path(QStringLiteral("a.wav")), Path(QStringLiteral("link.wav"))));
    }

    void sources()
    {
        // A link to a file counts as a source; a folder and a missing path do not.
        QVERIFY(IsRepairableSource(Path(QStringLiteral("a.wav"))));
        QVERIFY(IsRepairableSource(Path(QStringLiteral("link.wav"))));
        QVERIFY(!IsRepairableSource(Path(QStringLiteral("folder"))));
        QVERIFY(!IsRepairableSource(Path(QStringLiteral("missing.wav"))));
    }

    void sameFiles()
    {
        // Paths are compared as files: a detour through folder/.., and a link and its target, each
        // count as one, and two spellings of a path that does not exist yet still match.
        QVERIFY(IsSameFile(Path(QStringLiteral("a.wav")), Path(QStringLiteral("folder/../a.wav"))));
        QVERIFY(IsSameFile(Path(QStringLiteral("a.wav")), Path(QStringLiteral("link.wav"))));
        QVERIFY(!IsSameFile(Path(QStringLiteral("a.wav")), Path(QStringLiteral("b.wav"))));
        QVERIFY(IsSameFile(Path(QStringLiteral("new.wav")), Path(QStringLiteral("./new.wav"))));
    }

    void writableFolders()
    {
        QVERIFY(CanCreateFileIn(m_dir.path()));
        QVERIFY(!CanCreateFileIn(Path(QStringLiteral("missing"))));
        QVERIFY(!CanCreateFileIn(Path(QStringLiteral("a.wav"))));
        // Probing a folder leaves no file behind whose name contains probe, hidden or not.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("probe")), QStringList());
    }

    // The drive is the mount point, also for an output whose folders do not exist yet.
    void drives_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        QTest::newRow("an existing folder") << QDir::tempPath() << QStorageInfo(QDir::tempPath()).rootPath();
        QTest::newRow("folders still to be made") << QDir::tempPath() + "/not/yet/there/x.wav" << QStorageInfo(QDir::tempPath()).rootPath();
        // The expected drives come from QStorageInfo; /dev/shm stands for a path on another
        // filesystem, as the row's name says.
        QTest::newRow("another filesystem") << "/dev/shm/x.wav" << QStorageInfo(QStringLiteral("/dev/shm")).rootPath();
    }
    void drives()
    {
        QFETCH(QString, path);
        QFETCH(QString, drive);
        QCOMPARE(DriveOf(path), drive);
    }
};

static RegisterMainTest<FileChecksTest> registerFileChecks;

#include "FileChecksTest.moc"
