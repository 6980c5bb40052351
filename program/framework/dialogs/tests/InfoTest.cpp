// The system information report: its frame, its line patterns and this system's figures.
#include <QRegularExpression>
#include <QtTest>

#include "MendoUtils.h"
#include "dialogs/MendoInfo.h"
#include "text/MendoStrings.h"

using namespace mendo;

class InfoTest : public QObject {
    Q_OBJECT

    static bool Matches(const QString& line, const char* pattern)
    {
        // The pattern is compiled anew for every call and matched anywhere in the line unless it
        // is anchored.
        return QRegularExpression(QString::fromLatin1(pattern)).match(line).hasMatch();
    }

private slots:
    void reportHasItsSectionsBetweenSeparators()
    {
        // The report's version lines only carry numbers for a file with a version record, which
        // the test expects of this one.
        SetProgramFilePath(QStringLiteral(STAMPED_PROGRAM));
        // A variable whose name holds no secret word, so it must appear in the report unchanged.
        qputenv("KESTRUNE_REPORT_PROBE", "probe value");
        QStringList lines;
        AddSystemInfo(lines);
        // The separator is 56 hyphens.
        QCOMPARE(kSeparatorLine, QString(56, '-'));
        QCOMPARE(lines.first(), QStringLiteral("Version Information:"));
        // Fixed positions follow: version at 0 to 2, the OS at 4, the folders at 6 to 8, memory at
        // 10 to 17 and the environment's heading at 19, with separators at 3, 5, 9 and 18.
        QVERIFY(Matches(lines[1], "^File Version: \\d+\\.\\d+\\.\\d+\\.\\d+$"));
        QVERIFY(Matches(lines[2], "^Product Version: \\d+\\.\\d+\\.\\d+\\.\\d+$"));
        QCOMPARE(lines[3], kSeparatorLine);
        // The minor number always has at least two digits, as AddOSInfo pads it.
        QVERIFY(Matches(lines[4], "^Operating System: Linux \\d+\\.\\d\\d+\\.\\d+$"));
        QCOMPARE(lines[5], kSeparatorLine);
        QCOMPARE(lines[6], QStringLiteral("Windows Directory: /usr"));
        QVERIFY(Matches(lines[7], "^System Directory: /"));
        QVERIFY(Matches(lines[8], "^Temporary Directory: .*/$"));
        QCOMPARE(lines[9], kSeparatorLine);
        QCOMPARE(lines[10], QStringLiteral("Memory Status:"));
        QVERIFY(Matches(lines[11], "^Memory in use: \\d{1,3}%$"));
        QVERIFY(Matches(lines[12], "^Total physical memory: [\\d,.\\s]+ bytes$"));
        QVERIFY(Matches(lines[17], "^Free virtual memory: [\\d,.\\s]+ bytes$"));
        QCOMPARE(lines[18], kSeparatorLine);
        QCOMPARE(lines[19], QStringLiteral("Environment Information:"));
        QVERIFY(lines.contains(QStringLiteral("KESTRUNE_REPORT_PROBE=probe value")));
        QVERIFY(lines.contains(QStringLiteral("Drive Information:")));
        QCOMPARE(lines.mid(lines.size() - 3), (QStringList{kSeparatorLine, QStringLiteral("End of System Information"), kSeparatorLine}));
        const int drives = static_cast<int>(lines.indexOf(QStringLiteral("Drive Information:")));
        // The drive lines lie between "Drive Information:" and the closing three lines; the root
        // filesystem must be among them as a fixed drive with both sizes.
        QVERIFY(lines.mid(drives + 1, lines.size() - drives - 4)
                    .contains(QRegularExpression(
                        QStringLiteral("^/, Fixed Drive, Total Disk Spaces: [\\d,.\\s]+ bytes, Free Disk Spaces: [\\d,.\\s]+ bytes\\.$"))));
        // The program path is reset so the test leaves no state behind for the others.
        SetProgramFilePath({});
    }

    void versionParts()
    {
        const QString program = QStringLiteral(STAMPED_PROGRAM);
        // The whole file version joined from parts 0 and 1 must equal part 2, and the stamped
        // program's product version must equal its file version.
        const QString whole = GetFileVersionStr(program, 2);
        QCOMPARE(GetFileVersionStr(program, 0) + '.' + GetFileVersionStr(program, 1), whole);
        QCOMPARE(GetFileVersionStr(program, 5), whole);
        // A file without a version record gives an empty string, yet AddVersionInfo still writes
        // all three lines with empty values.
        QCOMPARE(GetFileVersionStr(QStringLiteral("/bin/sh"), 2), QString());
        QStringList lines;
        AddVersionInfo(QStringLiteral("/bin/sh"), lines);
        QCOMPARE(lines, (QStringList{QStringLiteral("Version Information:"), QStringLiteral("File Version: "),
                                     QStringLiteral("Product Version: ")}));
    }

    void driveTypes_data()
    {
        QTest::addColumn<QString>("fsType");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("probed");  // whether the device was asked if it is removable
        QTest::newRow("disk") << "ext4"
                              << "/dev/sda1" << false << "Fixed Drive" << true;
        QTest::newRow("stick") << "vfat"
                               << "/dev/sdb1" << true << "Removable Drive" << true;
        // Marked removable, yet never probed: the filesystem type decides first.
        QTest::newRow("optical") << "iso9660"
                                 << "/dev/sr0" << true << "CD-ROM Drive" << false;
        QTest::newRow("network") << "nfs4"
                                 << "server:/export" << false << "Remote Network Drive" << false;
        QTest::newRow("samba") << "cifs"
                               << "//server/share" << false << "Remote Network Drive" << false;
        QTest::newRow("ssh") << "fuse.sshfs"
                             << "user@server:/" << false << "Remote Network Drive" << false;
        QTest::newRow("ram") << "tmpfs"
                             << "tmpfs" << false << "RAM Disk" << false;
        QTest::newRow("container root") << "overlay"
                                        << "overlay" << false << "Fixed Drive" << false;
        QTest::newRow("kernel") << "proc"
                                << "proc" << false << "" << false;
        QTest::newRow("cgroup") << "cgroup2"
                                << "cgroup2" << false << "" << false;
        // An automount has no /dev/ source and no listed type, so it is no drive and gives no
        // name.
        QTest::newRow("automount") << "autofs"
                                   << "systemd-1" << false << "" << false;
    }
    // The type comes from the mount table alone; only a local block device is probed any further.
    void driveTypes()
    {
        QFETCH(QString, fsType);
        QFETCH(QString, device);
        QFETCH(bool, removable);
        QFETCH(QString, name);
        QFETCH(bool, probed);
        bool asked = false;
        // The lambda records whether it was called, so the test proves a network or kernel mount
        // is never probed.
        const auto type = DriveTypeOfMount(fsType, device, [&] {
            asked = true;
            return removable;
        });
        QCOMPARE(type ? DriveTypeName(*type) : QString(), name);
        QCOMPARE(asked, probed);
    }

    void environmentLines_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "LANG=de_DE.UTF-8"
                               << "LANG=de_DE.UTF-8";
        QTest::newRow("token") << "GITHUB_TOKEN=ghp_123"
                               << "GITHUB_TOKEN=<hidden>";
        QTest::newRow("lower case") << "my_password=hunter2"
                                    << "my_password=<hidden>";
        QTest::newRow("key") << "AWS_SECRET_ACCESS_KEY=abc"
                             << "AWS_SECRET_ACCESS_KEY=<hidden>";
        QTest::newRow("api key") << "OpenAI_Api_Key=sk-1"
                                 << "OpenAI_Api_Key=<hidden>";
        QTest::newRow("credentials") << "GOOGLE_APPLICATION_CREDENTIALS=/x.json"
                                     << "GOOGLE_APPLICATION_CREDENTIALS=<hidden>";
        QTest::newRow("auth") << "SSH_AUTH_SOCK=/run/agent"
                              << "SSH_AUTH_SOCK=<hidden>";
        QTest::newRow("cookie") << "COOKIE_JAR=x"
                                << "COOKIE_JAR=<hidden>";
        QTest::newRow("session") << "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/bus"
                                 << "DBUS_SESSION_BUS_ADDRESS=<hidden>";
        // Only the name is searched; a secret word in the value keeps the entry whole.
        QTest::newRow("secret only in the value") << "NOTE=my TOKEN is here"
                                                  << "NOTE=my TOKEN is here";
        // The name ends at the first "=", so later ones stay in the value.
        QTest::newRow("equals in the value") << "OPTS=a=b"
                                             << "OPTS=a=b";
        QTest::newRow("empty value") << "PASSWORD="
                                     << "PASSWORD=<hidden>";
        // The leading "=" belongs to the name "=C:", which holds no secret word.
        QTest::newRow("name beginning with =") << "=C:=C:\\"
                                               << "=C:=C:\\";
    }
    void environmentLines()
    {
        QFETCH(QString, entry);
        QFETCH(QString, line);
        QCOMPARE(EnvironmentLine(entry), line);
    }

    // The report written for support keeps each secret-looking variable's place but not its value.
    void reportHidesSecrets()
    {
        // The variable is removed right after the section is built, so it cannot reach later
        // tests.
        qputenv("KESTRUNE_TEST_TOKEN", "do-not-leak");
        QStringList lines;
        AddEnvironmentInfo(lines);
        qunsetenv("KESTRUNE_TEST_TOKEN");
        QVERIFY(lines.contains(QStringLiteral("KESTRUNE_TEST_TOKEN=<hidden>")));
        // Besides the hidden line, the value must appear nowhere in the section's text.
        QVERIFY(!lines.join('\n').contains(QStringLiteral("do-not-leak")));
    }
};

// Creates the application object and runs every private slot in order, each data-driven one once
// per row.
QTEST_MAIN(InfoTest)
#include "InfoTest.moc"
