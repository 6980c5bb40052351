// The product's settings (its own key beside the framework's) and its texts.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "MendoUtils.h"
#include "Setting.h"
#include "SpecLoadStr.h"
#include "SpecStrings.h"
#include "settings/RegistryStore.h"
#include "text/AppLang.h"
#include "text/IniReader.h"
#include "text/tests/TranslationChecks.h"

using namespace kestrune;

// Tests of the product's settings and texts; every test gets the same temporary config home,
// emptied of its store file by init.
class ProductTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Pins the locale to US English before the language table is built, so the defaults
        // checked below do not depend on the machine.
        qputenv("LANG", "en_US.UTF-8");
        mendo::TAppLang::InitLangInfoArray(mendo::LangInfoArray);
    }
    void init()
    {
        // Points the config home at the temporary directory and deletes the store's default file,
        // so each test loads from an empty store.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        QFile::remove(mendo::RegistryStore::DefaultFileName());
    }
    // Clears the program path so the next test does not inherit the key chosen by this one.
    void cleanup() { mendo::SetProgramFilePath({}); }

    void newUserGetsTheProductDefaults()
    {
        // The program path decides the settings key, as keys_data shows.
        mendo::SetProgramFilePath(QStringLiteral("/opt/k/kestrune"));
        TSetting s;
        s.LoadSetting();
        QCOMPARE(s.OpenFixed, true);
        // The product's OpenFixed hides the framework's member of the same name, and the two
        // defaults differ.
        QCOMPARE(s.TMendoSetting::OpenFixed, false);
        QCOMPARE(s.SampleFile, QString());
        QCOMPARE(s.NumChannels, 2);
        QCOMPARE(s.SampleRate, 44100);
        QCOMPARE(s.BitsPerSample, 16);
        QCOMPARE(s.BufSize, 512);
        QCOMPARE(s.Language, QStringLiteral("ENU"));
        QCOMPARE(s.KeepMetadata, false);  // outputs are canonical unless the user asks
    }

    // The program's file name picks the keys. "/opt/k/X64" gives framework key "X" and product key
    // "X64", so the framework key loses the trailing "64"; "/opt/k/X" gives "X" for both.
    void keys_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("frameworkKey");
        QTest::addColumn<QString>("productKey");
        QTest::newRow("64-bit build") << "/opt/k/X64"
                                      << "X"
                                      << "X64";
        QTest::newRow("plain build") << "/opt/k/X"
                                     << "X"
                                     << "X";
    }
    // After a save every value exists, the booleans as "0"/"1", TempDir and BufSize under both keys.
    void keys()
    {
        QFETCH(QString, program);
        QFETCH(QString, frameworkKey);
        QFETCH(QString, productKey);
        mendo::SetProgramFilePath(program);
        TSetting s;
        s.LoadSetting();
        s.SampleRate = 96000;
        s.TempDir = QStringLiteral("/scratch/");
        s.OpenFixed = false;
        s.KeepMetadata = true;
        s.SaveSetting();

        const mendo::RegistryStore store;
        const QString fw = QStringLiteral("Software\\%1\\Misc").arg(frameworkKey),
                      pr = QStringLiteral("Software\\%1\\Misc").arg(productKey);
        for (const char* name : {"OpenDirectory", "OpenFilterIndex", "SaveFilterIndex", "OpenFixed", "TempDir", "BufSize", "AutoUpdate",
                                 "Language", "ProductURL", "SupportURL", "FacebookURL", "FeedbackURL"})
            QVERIFY2(store.Value(fw, QString::fromLatin1(name)), name);
        // TempDir and BufSize appear in both lists, so a save writes them under each key.
        for (const char* name :
             {"OpenFixed", "SampleFile", "NumChannels", "SampleRate", "BitsPerSample", "AutoFormat", "KeepMetadata", "TempDir", "BufSize"})
            QVERIFY2(store.Value(pr, QString::fromLatin1(name)), name);
        // Text values are read from text and numbers from dword; OpenFixed was set to false, so it
        // reads "0", and AutoUpdate keeps its default and reads "1".
        QCOMPARE(store.Value(fw, QStringLiteral("TempDir"))->text, QStringLiteral("/scratch/"));
        QCOMPARE(store.Value(pr, QStringLiteral("TempDir"))->text, QStringLiteral("/scratch/"));
        QCOMPARE(store.Value(pr, QStringLiteral("SampleRate"))->dword, 96000u);
        QCOMPARE(store.Value(pr, QStringLiteral("OpenFixed"))->text, QStringLiteral("0"));
        QCOMPARE(store.Value(fw, QStringLiteral("AutoUpdate"))->text, QStringLiteral("1"));

        // A fresh object loading the same store proves the saved values round-trip.
        TSetting again;
        again.LoadSetting();
        QCOMPARE(again.SampleRate, 96000);
        QCOMPARE(again.OpenFixed, false);
        QCOMPARE(again.KeepMetadata, true);
    }

    void loaderFillsProductTextsAndTheFrameworkTextsOnlyItSupplies()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kestrune_DEU.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Three entries in three sections; everything the file lacks must keep its English
        // default.
        f.write("[SuccessMsgForm]\nSRepairSuccess=WAV-Datei '%s' wurde erfolgreich repariert!\n[MainFormHint]\nStxtDstFileHint=Zieldatei\n"
                "[PlayMsgForm]\nSPlayCaption=&Abspielen\n");
        f.close();
        const mendo::IniReader reader(path);
        kestrune::LoadSpecStrings(&reader);
        QCOMPARE(mendo::SRepairSuccess, QStringLiteral("WAV-Datei '%s' wurde erfolgreich repariert!"));
        QCOMPARE(mendo::StxtDstFileHint, QStringLiteral("Zieldatei"));
        QCOMPARE(kestrune::SPlayCaption, QStringLiteral("&Abspielen"));
        // Absent from the file, so it keeps the product's English filter.
        QCOMPARE(mendo::SOpenFilter, QStringLiteral("WAV files (*.wav)|*.wav|All files (*.*)|*.*"));
        QCOMPARE(kestrune::SGoToOptionsCaption, QStringLiteral("Go to \"Options\" tab"));
        // The product's text table holds 39 entries.
        QCOMPARE(SpecTextEntries().size(), 39u);
    }

    // Checks every shipped language file in LANG_FOLDER against the product's text table.
    void shippedTranslationsKeepPlaceholdersAndAccelerators() { CheckShippedTranslations(SpecTextEntries(), QStringLiteral(LANG_FOLDER)); }
};

QTEST_MAIN(ProductTest)
#include "ProductTest.moc"
