// The registry file and the framework's settings: defaults, round trips, typed values, damaged files, safe saves.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "MendoUtils.h"
#include "settings/MendoSetting.h"
#include "settings/RegistryKey.h"
#include "settings/RegistryStore.h"
#include "tests/FileSizeLimit.h"
#include "text/AppLang.h"

using namespace mendo;

// Each case runs with the configuration and temporary folders inside m_home, so it never reads or
// changes the user's real settings.
class SettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // The same path RegistryKey builds for the application key "X".
    const QString kMisc = QStringLiteral("Software\\X\\Misc");

    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Creates the parent folders first, because the configuration folder under m_home does not
    // exist before the first save.
    static void WriteAll(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        // German is set as the environment's language before the language table is set up, which
        // is why the default Language expected below is "DEU".
        qputenv("LANG", "de_DE.UTF-8");
        TAppLang::InitLangInfoArray(LangInfoArray);
    }
    void init()
    {
        // These run before every case: the store file is removed, so each case starts from
        // defaults, and TMPDIR points at m_home so DefaultTempDir can be compared with it.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TMPDIR", m_home.path().toUtf8());
        QFile::remove(RegistryStore::DefaultFileName());
    }

    void emptyStoreGivesTheDefaultsAndAnEmptyKey()
    {
        // On an empty store every field takes its default. TempDir is the canonical path of TMPDIR
        // followed by '/'.
        TMendoSetting s(QStringLiteral("X"));
        s.LoadSetting();
        QCOMPARE(s.OpenDirectory, QString());
        QCOMPARE(s.OpenFilterIndex, 1);
        QCOMPARE(s.SaveFilterIndex, 1);
        QCOMPARE(s.OpenFixed, false);
        QCOMPARE(s.TempDir, QDir(m_home.path()).canonicalPath() + '/');
        QCOMPARE(s.BufSize, 512);
        QCOMPARE(s.AutoUpdate, true);
        QCOMPARE(s.Language, QStringLiteral("DEU"));
        QCOMPARE(s.ProductURL, QStringLiteral("https://www.kestrune.com/kestrune/"));
        QCOMPARE(s.SupportURL, QStringLiteral("https://www.kestrune.com/support/"));
        QCOMPARE(s.FacebookURL, QStringLiteral("https://www.kestrune.com/socialmedia/facebook.htm"));
        QCOMPARE(s.FeedbackURL, QStringLiteral("https://www.kestrune.com/contact/"));
        // A fresh store rereads the file, proving that the load saved Software\X but never created
        // Misc.
        const RegistryStore store;
        QVERIFY(store.KeyExists(QStringLiteral("Software\\X")));
        QVERIFY(!store.KeyExists(kMisc));
    }

    void roundTripWritesEveryValueWithItsType()
    {
        TMendoSetting s(QStringLiteral("X"));
        s.LoadSetting();
        s.OpenDirectory = QStringLiteral("/home/me/\"rec\"\\old");
        s.OpenFilterIndex = 2;
        s.OpenFixed = true;
        s.BufSize = 4096;
        s.Language = QStringLiteral("JPN");
        s.ProductURL.clear();
        s.SaveSetting();

        const QString file = QString::fromUtf8(ReadAll(RegistryStore::DefaultFileName()));
        QVERIFY(file.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\X\\Misc]")));
        // Integers are written as REG_DWORD, while both booleans, including the default AutoUpdate
        // = true, are written as REG_SZ "1".
        QVERIFY(file.contains(QStringLiteral("\"OpenFilterIndex\"=dword:00000002")));
        QVERIFY(file.contains(QStringLiteral("\"OpenFixed\"=\"1\"")));
        QVERIFY(file.contains(QStringLiteral("\"AutoUpdate\"=\"1\"")));
        QVERIFY(file.contains(QStringLiteral("\"OpenDirectory\"=\"/home/me/\\\"rec\\\"\\\\old\"")));

        TMendoSetting again(QStringLiteral("X"));
        again.LoadSetting();
        QCOMPARE(again.OpenDirectory, s.OpenDirectory);
        QCOMPARE(again.OpenFilterIndex, 2);
        QCOMPARE(again.OpenFixed, true);
        QCOMPARE(again.BufSize, 4096);
        QCOMPARE(again.Language, QStringLiteral("JPN"));
        QCOMPARE(again.ProductURL, QString());  // an empty value stays empty
    }

    // Each row gives the stored line, the values read, and the line found after saving again.
    // WriteInteger keeps an existing REG_SZ, so "abc" reads as the default 1 and is written back
    // as "1". WriteBool always writes text, so dword:00000001 comes back as "1", and "yes", which
    // is no number, reads false and is written as "0".
    void typedValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<bool>("openFixed");
        QTest::addColumn<QByteArray>("writtenBack");
        QTest::newRow("text number keeps REG_SZ")
            << QByteArray("\"OpenFilterIndex\"=\"3\"") << 3 << false << QByteArray("\"OpenFilterIndex\"=\"3\"");
        QTest::newRow("text that is no number")
            << QByteArray("\"OpenFilterIndex\"=\"abc\"") << 1 << false << QByteArray("\"OpenFilterIndex\"=\"1\"");
        QTest::newRow("dword boolean") << QByteArray("\"OpenFixed\"=dword:00000001") << 1 << true << QByteArray("\"OpenFixed\"=\"1\"");
        QTest::newRow("text boolean that is no number")
            << QByteArray("\"OpenFixed\"=\"yes\"") << 1 << false << QByteArray("\"OpenFixed\"=\"0\"");
    }
    void typedValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, filterIndex);
        QFETCH(bool, openFixed);
        QFETCH(QByteArray, writtenBack);
        // The file holds only the header and the Misc section, so every other value comes from its
        // default.
        WriteAll(RegistryStore::DefaultFileName(),
                 "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\X\\Misc]\n" + stored + "\n");
        TMendoSetting s(QStringLiteral("X"));
        s.LoadSetting();
        QCOMPARE(s.OpenFilterIndex, filterIndex);
        QCOMPARE(s.OpenFixed, openFixed);
        s.SaveSetting();
        // On failure, the file's content is printed as the message.
        QVERIFY2(ReadAll(RegistryStore::DefaultFileName()).contains(writtenBack), ReadAll(RegistryStore::DefaultFileName()).constData());
    }

    // A wrongly typed value is reported and takes its default; every other value is still read.
    void wronglyTypedValueTakesItsDefaultAlone()
    {
        // There is no header line, and Load does not require one. TempDir stored as a DWORD is the
        // only wrongly typed value, so it alone is listed and defaulted while OpenFilterIndex and
        // BufSize are read.
        WriteAll(RegistryStore::DefaultFileName(), "[HKEY_CURRENT_USER\\Software\\X\\Misc]\n\"OpenFilterIndex\"=dword:"
                                                   "00000004\n\"TempDir\"=dword:00000001\n\"BufSize\"=dword:00000008\n");
        TMendoSetting s(QStringLiteral("X"));
        s.LoadSetting();
        QCOMPARE(s.InvalidValues, QStringList{QStringLiteral("Invalid data type for 'TempDir'")});
        QCOMPARE(s.OpenFilterIndex, 4);
        QCOMPARE(s.TempDir, TMendoSetting::DefaultTempDir());
        QCOMPARE(s.BufSize, 8);
        QCOMPARE(s.ProductURL, QStringLiteral("https://www.kestrune.com/kestrune/"));
        WriteAll(RegistryStore::DefaultFileName(), "[HKEY_CURRENT_USER\\Software\\X\\Misc]\n\"BufSize\"=hex:01,02\n");
        // A second load on the same object lists only the new error, and OpenFilterIndex returns
        // to its default 1 because the file no longer has it. LoadSetting therefore resets fields
        // and errors rather than keeping the earlier values.
        s.LoadSetting();
        QCOMPARE(s.InvalidValues, QStringList{QStringLiteral("Invalid data type for 'BufSize'")});
        QCOMPARE(s.BufSize, 512);
        QCOMPARE(s.OpenFilterIndex, 1);
    }

    // Expandable strings count as strings; unreadable lines of a hand-edited file are skipped.
    void damagedFileNeverStopsTheProgram()
    {
        // The garbage before any section is skipped because no key is current. The unterminated
        // Language string, dword:zz and "AutoUpdate are unreadable and skipped. "[broken" does not
        // end in ']', so it is handled as a value line and skipped, and so is ="x", which has no
        // name.
        WriteAll(RegistryStore::DefaultFileName(),
                 "garbage "
                 "line\n[HKEY_CURRENT_USER\\Software\\X\\Misc]\n\"OpenDirectory\"=hex(2):2f,00,61,00,00,00\n\"Language\"=\"unterminated\n"
                 "\"BufSize\"=dword:zz\n\"SaveFilterIndex\"=dword:00000007\n\"AutoUpdate\n[broken\n=\"x\"\n");
        TMendoSetting s(QStringLiteral("X"));
        s.LoadSetting();
        QCOMPARE(s.OpenDirectory, QStringLiteral("/a"));
        QCOMPARE(s.Language, QStringLiteral("DEU"));
        QCOMPARE(s.BufSize, 512);
        QCOMPARE(s.SaveFilterIndex, 7);
        // The save rewrites the whole file from the values read, so the hex(2) directory comes
        // back as a plain string that still reads as "/a".
        s.SaveSetting();
        TMendoSetting again(QStringLiteral("X"));
        again.LoadSetting();
        QCOMPARE(again.OpenDirectory, QStringLiteral("/a"));
        QCOMPARE(again.SaveFilterIndex, 7);
    }

    // The save replaces the file instead of rewriting it, so a save that dies half-way cannot damage it.
    void saveReplacesTheFileWhole()
    {
        TMendoSetting s(QStringLiteral("X"));
        s.LoadSetting();
        s.SaveSetting();
        // The handle is opened before the second save. If the save rewrote the file in place,
        // reading from this handle would show the new bytes; after a rename it still reads the old
        // ones.
        QFile before(RegistryStore::DefaultFileName());
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray old = before.readAll();
        s.BufSize = 99;
        s.SaveSetting();
        before.seek(0);
        QCOMPARE(before.readAll(), old);  // the old file is untouched, the new one took its name
        // 99 is written as eight hex digits, 00000063.
        QVERIFY(ReadAll(RegistryStore::DefaultFileName()).contains("\"BufSize\"=dword:00000063"));
        // No file whose name contains ".reg." is left beside the store after the save.
        QVERIFY(!QDir(QFileInfo(before.fileName()).absolutePath()).entryList(QDir::Files).join(' ').contains(QStringLiteral(".reg.")));
    }

    // A save that cannot be written out whole (the disk full, here a file-size limit) raises and leaves
    // the settings as they were.
    void fullDiskRaisesAndKeepsTheOldFile()
    {
        TMendoSetting s(QStringLiteral("X"));
        s.LoadSetting();
        s.SaveSetting();
        const QByteArray old = ReadAll(RegistryStore::DefaultFileName());
        s.BufSize = 99;
        {
            // The limit of 64 bytes is below the size of a full settings file, so writing the new
            // file fails. The limit and the SIGXFSZ handler are restored when `limit` leaves the
            // block.
            FileSizeLimit limit(64);
            QVERIFY(limit.Active());
            QVERIFY_THROWS_EXCEPTION(RegistryError, s.SaveSetting());
        }
        QCOMPARE(ReadAll(RegistryStore::DefaultFileName()), old);
    }

    void unwritableStoreRaises()
    {
        // A plain file where the configuration folder should be means the store's folder can be
        // neither created nor written.
        WriteAll(m_home.path() + QStringLiteral("/plain"), "a file where a folder should be");
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/plain")).toUtf8());
        TMendoSetting s(QStringLiteral("X"));
        QVERIFY_THROWS_EXCEPTION(RegistryError, s.SaveSetting());
    }

    void temporaryFolderThatDoesNotExistGivesNoDefault()
    {
        // A TMPDIR that names a missing folder gives an empty result instead of a path.
        qputenv("TMPDIR", (m_home.path() + QStringLiteral("/gone")).toUtf8());
        QCOMPARE(TMendoSetting::DefaultTempDir(), QString());
    }

    void registryKeyKeepsNamesCaseInsensitive()
    {
        // The key is built with no error list, so a wrongly typed value would raise here instead
        // of being noted.
        RegistryStore store;
        RegistryKey key(store, QStringLiteral("X"));
        key.WriteInteger(QStringLiteral("Count"), 5);
        QCOMPARE(key.ReadInteger(QStringLiteral("COUNT"), 0), 5);
        // Replaces the DWORD of "Count" with the text "7", since names ignore case. The following
        // WriteInteger then keeps REG_SZ and writes "9", which ReadInteger parses back from the
        // text.
        key.WriteString(QStringLiteral("count"), QStringLiteral("7"));
        key.WriteInteger(QStringLiteral("Count"), 9);
        QCOMPARE(store.Value(kMisc, QStringLiteral("count"))->type, RegType::String);
        QCOMPARE(key.ReadInteger(QStringLiteral("Count"), 0), 9);
    }
};

// Generates main, which runs every private slot in order and calls init before each one.
QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
