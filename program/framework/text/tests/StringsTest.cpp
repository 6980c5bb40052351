// Language files: the reader's profile rules, the loaders and their fallbacks, and every shipped translation.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "MendoUtils.h"
#include "text/IniReader.h"
#include "text/MendoLoadStr.h"
#include "text/MendoStrings.h"
#include "text/tests/TranslationChecks.h"

using namespace mendo;

// Each test writes its file to lang.ini in one temporary folder that lives as long as the test
// object.
class StringsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("lang.ini"));
        QFile f(path);
        // Truncate makes sure a shorter file cannot keep the tail of a longer one written earlier.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

    static QString English(const char* key)
    {
        // The lookup is a linear search over the built-in entries, and an unknown key gives an
        // empty string.
        for (const TextEntry& e : MendoTextEntries())
            if (qstrcmp(e.key, key) == 0)
                return QString::fromUtf8(e.english);
        return {};
    }

private slots:
    // Values are trimmed, and one outer pair of matching quotes is removed while the blanks and
    // quotes inside it stay. An unmatched quote is kept, the value starts after the first '=', and
    // key names match in any case.
    void readerRules_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks around") << QByteArray("K =  Time consumed:  ") << "Time consumed:";
        QTest::newRow("quotes keep blanks") << QByteArray("K=\"Time consumed:  \"") << "Time consumed:  ";
        QTest::newRow("single quotes") << QByteArray("K='x'") << "x";
        QTest::newRow("quotes inside quotes") << QByteArray("K=\"\"%d day(s)\" h \"hour(s)\"\"") << "\"%d day(s)\" h \"hour(s)\"";
        QTest::newRow("unmatched quote kept") << QByteArray("K=\"half") << "\"half";
        QTest::newRow("empty value") << QByteArray("K=") << "";
        QTest::newRow("name in other case") << QByteArray("k=lower") << "lower";
        QTest::newRow("equals in value") << QByteArray("K=a=b") << "a=b";
        QTest::newRow("utf-8") << QByteArray("K=Größe ✓") << "Größe ✓";
    }
    void readerRules()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        // The line comes after a comment and a differently cased section header with CRLF endings,
        // followed by a second K. The expected value comes from the first K, so the first key
        // wins, and the section is asked for as SEC.
        const IniReader reader(Write("; comment\n[Sec]\r\n" + line + "\r\nK=second\n"));
        QCOMPARE(reader.ReadString(QStringLiteral("SEC"), QStringLiteral("K"), QStringLiteral("default")), value);
        // A missing key in an existing section gives the default, and so does a missing section.
        QCOMPARE(reader.ReadString(QStringLiteral("Sec"), QStringLiteral("Missing"), QStringLiteral("default")), QStringLiteral("default"));
        QCOMPARE(reader.ReadString(QStringLiteral("Other"), QStringLiteral("K"), QStringLiteral("default")), QStringLiteral("default"));
    }

    void readerCutsLongValuesAndReadsUtf16()
    {
        const IniReader longReader(Write("[S]\nK=" + QByteArray(3000, 'x') + "\n"));
        // A value of 3000 characters is cut to 2047.
        QCOMPARE(longReader.ReadString(QStringLiteral("S"), QStringLiteral("K"), {}).size(), 2047);
        const QString text = QStringLiteral("[Sec]\r\nKey=ファイル\r\n");
        // A byte-order mark followed by the text's UTF-16 units; the section and key are then
        // asked for in lower case.
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        const IniReader reader(Write(utf16));
        QCOMPARE(reader.ReadString(QStringLiteral("sec"), QStringLiteral("key"), {}), QStringLiteral("ファイル"));
        // A missing file yields an empty section rather than an error.
        QCOMPARE(IniReader(m_dir.filePath(QStringLiteral("missing.ini"))).ReadSection(QStringLiteral("Sec")), QStringList());
    }

    void noLanguageFileGivesTheBuiltInEnglish()
    {
        const IniReader none(m_dir.filePath(QStringLiteral("missing.ini")));
        LoadMendoStrings(&none);
        for (const TextEntry& e : MendoTextEntries())
            QCOMPARE(*e.text, QString::fromUtf8(e.english));
        QCOMPARE(SCopyrightNotice, English("SCopyrightNotice1") + English("SCopyrightNotice2") + English("SCopyrightNotice3"));
        SkinTexts skin;
        LoadSkinStrings(&none, skin, DefaultResStrings());
        QCOMPARE(skin.lines.size(), 134);
        QCOMPARE(skin.Value(QStringLiteral("MSG_BTN_YES")), QStringLiteral("&Yes"));
    }

    void partialFileTakesEnglishForTheRestAndLeavesNothingOfTheLastLanguage()
    {
        // Part 2 is quoted so its blanks survive: A, then " B ", then C joins to A B C.
        const IniReader french(Write("[RepairLog]\nSRepairStart=Début\nSRepairEnd=Fin\n[MainForm]\nSCopyrightNotice1=A\nSCopyrightNotice2="
                                     "\" B \"\nSCopyrightNotice3=C\n"));
        LoadMendoStrings(&french);
        QCOMPARE(SRepairEnd, QStringLiteral("Fin"));
        QCOMPARE(SCopyrightNotice, QStringLiteral("A B C"));
        const IniReader german(Write("[RepairLog]\nSRepairStart=Reparatur beginnt ...\n"));
        // Loading the German file resets every text that file lacks to English, so nothing French
        // is left over.
        LoadMendoStrings(&german);
        QCOMPARE(SRepairStart, QStringLiteral("Reparatur beginnt ..."));
        QCOMPARE(SRepairEnd, English("SRepairEnd"));
        QCOMPARE(SRepairFail, English("SRepairFail"));
        QCOMPARE(SCopyrightNotice, English("SCopyrightNotice1") + English("SCopyrightNotice2") + English("SCopyrightNotice3"));
        const IniReader empty(Write("[RepairLog]\nSRepairStart=\n"));
        LoadMendoStrings(&empty);
        // A key that is present but empty gives an empty text, not the English one.
        QCOMPARE(SRepairStart, QString());
    }

    void skinTextsComeWholeFromTheFileOrWholeFromEnglish()
    {
        SkinTexts skin;
        const IniReader three(Write("[StandardResStrings]\nMSG_BTN_YES=&Ja\nMSG_BTN_NO=&Nein\nMSG_CAP_WARNING=Warnung\n"));
        // A non-empty section replaces all lines with its own key=value lines, in file order.
        LoadSkinStrings(&three, skin, DefaultResStrings());
        QCOMPARE(skin.lines, (QStringList{QStringLiteral("MSG_BTN_YES=&Ja"), QStringLiteral("MSG_BTN_NO=&Nein"),
                                          QStringLiteral("MSG_CAP_WARNING=Warnung")}));
        const IniReader emptySection(Write("[StandardResStrings]\n[Other]\nX=1\n"));
        LoadSkinStrings(&emptySection, skin, DefaultResStrings());
        // An empty section counts as missing, so the defaults come back whole.
        QCOMPARE(skin.lines, DefaultResStrings().lines);
        LoadSkinStrings(nullptr, skin, SkinTexts{});
        // With no reader and empty defaults passed, the skin still ends with the default lines.
        QCOMPARE(skin.lines, DefaultResStrings().lines);
    }

    // The translators' template holds every built-in text exactly.
    void englishFileIsTheBuiltInText()
    {
        // The "<missing>" default tells an absent key apart from an empty value.
        const IniReader english(QStringLiteral(LANG_FOLDER "/kestrune_ENU.ini"));
        for (const TextEntry& e : MendoTextEntries())
            QCOMPARE(english.ReadString(QString::fromLatin1(e.section), QString::fromLatin1(e.key), QStringLiteral("<missing>")),
                     QString::fromUtf8(e.english));
        // The template's StandardResStrings section has the same 134 lines as the built-in
        // defaults.
        QCOMPARE(english.ReadSection(QStringLiteral("StandardResStrings")).size(), 134);
    }

    void shippedTranslationsKeepPlaceholdersAndAccelerators() { CheckShippedTranslations(MendoTextEntries(), QStringLiteral(LANG_FOLDER)); }
};

QTEST_MAIN(StringsTest)
#include "StringsTest.moc"
