// The pieces of a search on their own: the mount table and the local drives, folder texts, name masks, the walk.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <numeric>

#include "search/FileWalker.h"
#include "search/LocalDrives.h"
#include "search/Mounts.h"
#include "search/SearchCriteria.h"
#include "search/SearchFolders.h"

using namespace mendo;

namespace {

// A mount table as a machine with a disk, a second disk, a USB stick, a share and the kernel's own filesystems has it.
// Mount points are folders every system has, so only the table decides what is listed.
const char* const kMountInfo = R"(22 28 0:21 / /proc rw,relatime - proc proc rw
23 28 0:22 / /sys rw,relatime - sysfs sysfs rw
24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,size=1k
27 24 0:25 / /dev/pts rw,relatime - devpts devpts rw
28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw
29 28 0:30 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw
30 28 8:17 / /usr rw,relatime shared:5 master:1 - xfs /dev/sdb1 rw
31 28 0:40 / /tmp rw - tmpfs tmpfs rw
32 28 0:41 / /etc rw - nfs4 server:/export rw
33 28 8:33 / /var rw - vfat /dev/sdc1 rw
34 28 8:1 /srv/data /opt rw - ext4 /dev/sda1 rw
35 28 8:1 /hosts /etc/hostname rw - ext4 /dev/sda1 rw
36 28 8:49 / /no\040such\040folder rw - ext4 /dev/sdd1 rw
37 28 7:0 / /bin rw - squashfs /dev/loop0 ro
)";

}  // namespace

// The search's pieces are called directly, with no window; the temporary folder holds the trees
// the walk and the folder texts need.
class SearchPartsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void mountTableIsRead()
    {
        const QList<TMountEntry> mounts = ParseMountInfo(QString::fromLatin1(kMountInfo));
        // Each of the 14 table lines gives an entry in table order, so index 4 is the root line.
        QCOMPARE(mounts.size(), 14);
        QCOMPARE(mounts[4].mountPoint, QStringLiteral("/"));
        QCOMPARE(mounts[4].fsType, QStringLiteral("ext4"));
        QCOMPARE(mounts[4].source, QStringLiteral("/dev/sda1"));
        // shared:5 and master:1 stand between the mount options and the "-", so the type cannot be
        // taken from a fixed field position.
        QCOMPARE(mounts[6].fsType, QStringLiteral("xfs"));  // behind two optional fields
        // The fourth field is the folder of the source filesystem that is mounted: /srv/data of
        // /dev/sda1 appears at /opt.
        QCOMPARE(mounts[10].root, QStringLiteral("/srv/data"));
        // \040 in the table stands for a space and is turned back into one.
        QCOMPARE(mounts[12].mountPoint, QStringLiteral("/no such folder"));
        // Lines with too few fields give no entry.
        QVERIFY(ParseMountInfo(QStringLiteral("garbage\n1 2 3\n")).isEmpty());
        // The running machine's own table is read too and has entries here.
        QVERIFY(!ReadMountTable().isEmpty());
    }

    void localHardDrivesAreFixedLocalFolders()
    {
        // Sources below /dev/sdc count as removable, which makes /var a removable stick.
        const auto removable = [](const QString& source) { return source.startsWith(QStringLiteral("/dev/sdc")); };
        // Of the table only / and /usr are listed, each followed by ';'; tmpfs, the network share,
        // the removable stick, the mounts of a subfolder, the missing folder and the loop image
        // are all left out.
        QCOMPARE(LocalHardDrives(ParseMountInfo(QString::fromLatin1(kMountInfo)), removable), QStringLiteral("/;/usr;"));
        QCOMPARE(LocalHardDrives({}, removable), QString());
        // This machine has at least the folder everything is in.
        QVERIFY(!GetLocalHardDrives().isEmpty());
    }

    void kernelFoldersAreNeverEntered()
    {
        const QStringList folders = KernelFolders(ParseMountInfo(QString::fromLatin1(kMountInfo)));
        // The proc, sysfs, devtmpfs, devpts and cgroup2 mounts in table order; /tmp on tmpfs is
        // not among them.
        QCOMPARE(folders, QStringList({"/proc", "/sys", "/dev", "/dev/pts", "/sys/fs/cgroup"}));
        // Without a table, the three that always are.
        QCOMPARE(KernelFolders({}), QStringList({"/proc", "/sys", "/dev"}));
    }

    void folderTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("one") << "/a" << QStringList{"/a"};
        // Blanks around each part go, empty parts are dropped and a trailing '/' is cut.
        QTest::newRow("several, blanks trimmed") << " /a ; /b/;;" << QStringList{"/a", "/b"};
        // "/a/./" and "/b/../a" both normalise to /a, which is kept once.
        QTest::newRow("the same twice") << "/a;/a/./;/b/../a" << QStringList{"/a"};
        QTest::newRow("nothing") << " ; " << QStringList{};
        // The root keeps its single '/', which is not cut as a trailing delimiter.
        QTest::newRow("root") << "/" << QStringList{"/"};
    }
    void folderTexts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, folders);
        QCOMPARE(SplitSearchFolders(text), folders);
    }

    void folderWhoseNameHoldsTheSeparator()
    {
        QVERIFY(QDir().mkpath(Path(QStringLiteral("a;b"))));
        QCOMPARE(SplitSearchFolders(Path(QStringLiteral("a;b"))), QStringList{Path(QStringLiteral("a;b"))});
        // With another folder after it, the text is a list again.
        QCOMPARE(SplitSearchFolders(Path(QStringLiteral("a;b")) + ";/x"),
                 QStringList({Path(QStringLiteral("a")), QDir::current().absoluteFilePath(QStringLiteral("b")), "/x"}));
    }

    void namesMatchIgnoringCase_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("upper case") << "*.wav"
                                    << "ZOOM0001.WAV" << true;
        QTest::newRow("mixed case") << "*.wav"
                                    << "take2.Wav" << true;
        // '*' also matches a leading dot, so hidden files are found.
        QTest::newRow("hidden") << "*.wav"
                                << ".take.wav" << true;
        QTest::newRow("another extension") << "*.wav"
                                           << "take.wav.txt" << false;
        // "*.wav" needs the dot, so a bare "wav" fails.
        QTest::newRow("the extension alone, no dot") << "*.wav"
                                                     << "wav" << false;
        QTest::newRow("one character") << "take?.wav"
                                       << "TAKE1.WAV" << true;
        // '?' stands for exactly one character.
        QTest::newRow("one character, not two") << "take?.wav"
                                                << "take10.wav" << false;
        QTest::newRow("several masks") << "*.wav;*.bwf"
                                       << "field.BWF" << true;
        // Case is ignored beyond ASCII too, with the name given in the filesystem's encoding.
        QTest::newRow("beyond ASCII") << "*.wav"
                                      << "Überspielung.WAV" << true;
    }
    void namesMatchIgnoringCase()
    {
        QFETCH(QString, mask);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        // The matcher gets the name as the bytes encodeName makes, as a walk reads them from a
        // folder.
        QCOMPARE(TNameMatcher(mask.split(';')).Matches(QFile::encodeName(name).constData()), matches);
    }

    // The walk enters none of the kernel's filesystems, even when it is asked to start in one.
    void kernelFileSystemsAreSkipped()
    {
        TSearchCriteria criteria;
        // "*" matches every file, so any count above 0 could only come from inside a kernel
        // filesystem.
        criteria.fileMasks = {QStringLiteral("*")};
        criteria.dirs = {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")};
        // Not in the list of folders: known from the filesystem itself.
        TFileWalker walker(criteria, {});
        int found = 0;
        connect(&walker, &TFileWalker::Found, this, [&](const TFoundFiles& files) { found += files.size(); });
        walker.start();
        // wait returns true once the thread has finished within 20 seconds.
        QVERIFY(walker.wait(20000));
        // Found is emitted on the walker's thread and delivered queued to this object, so pending
        // batches are delivered here before the count is read.
        QCoreApplication::processEvents();
        QCOMPARE(found, 0);
    }

    // Overlapping roots and links that lead back up: the walk itself reports each file once, not only the list.
    void eachFolderIsWalkedOnce()
    {
        for (const char* name : {"tree/a.wav", "tree/sub/b.wav", "tree/sub/deeper/c.WAV"}) {
            QVERIFY(QDir().mkpath(QFileInfo(Path(QString::fromLatin1(name))).path()));
            QFile file(Path(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // deeper/up leads back to sub and sub/again to tree: two loops a walk could follow.
        QVERIFY(QFile::link(QStringLiteral(".."), Path(QStringLiteral("tree/sub/deeper/up"))));
        QVERIFY(QFile::link(Path(QStringLiteral("tree")), Path(QStringLiteral("tree/sub/again"))));
        TSearchCriteria criteria;
        criteria.fileMasks = {QStringLiteral("*.wav")};
        // The roots overlap: tree holds sub, and sub holds deeper.
        criteria.dirs = {Path(QStringLiteral("tree/sub")), Path(QStringLiteral("tree")), Path(QStringLiteral("tree/sub/deeper"))};
        TFileWalker walker(criteria, {});
        QStringList found;
        connect(&walker, &TFileWalker::Found, this, [&](const TFoundFiles& files) {
            for (const TFoundFile& file : files)
                found << file.directory + '/' + file.fileName;
        });
        walker.start();
        QVERIFY(walker.wait(20000));
        QCoreApplication::processEvents();
        found.sort();
        // Each file appears once, c.WAV included through the case-blind mask.
        QCOMPARE(found, QStringList({Path(QStringLiteral("tree/a.wav")), Path(QStringLiteral("tree/sub/b.wav")),
                                     Path(QStringLiteral("tree/sub/deeper/c.WAV"))}));
    }

    // Batches come before the end, whatever their size, and together hold every file.
    void batchesArriveBeforeTheEnd()
    {
        // Two full batches and 7 more files, so at least three Found signals arrive if no batch is
        // bigger than kBatchSize.
        const int files = TFileWalker::kBatchSize * 2 + 7;
        QVERIFY(QDir().mkpath(Path(QStringLiteral("many"))));
        for (int i = 0; i < files; ++i) {
            QFile file(Path(QStringLiteral("many/%1.wav").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TSearchCriteria criteria;
        criteria.fileMasks = {QStringLiteral("*.wav")};
        criteria.dirs = {Path(QStringLiteral("many"))};
        TFileWalker walker(criteria, {});
        QList<int> batches;
        bool ended = false;
        connect(&walker, &TFileWalker::Found, this, [&](const TFoundFiles& batch) {
            // A batch delivered after the thread's finished signal fails here.
            QVERIFY(!ended);
            batches << batch.size();
        });
        connect(&walker, &QThread::finished, this, [&] { ended = true; });
        walker.start();
        // QTRY_VERIFY processes events, so the queued batches and finished are delivered in the
        // order they were sent.
        QTRY_VERIFY(ended);
        QVERIFY(batches.size() >= 3);
        // The batch sizes add up to every file made, none lost or counted twice.
        QCOMPARE(std::accumulate(batches.begin(), batches.end(), 0), files);
    }
};

QTEST_MAIN(SearchPartsTest)
#include "SearchPartsTest.moc"
