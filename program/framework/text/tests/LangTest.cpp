// The language catalogue: the table, the user's language, names of files, links and per-language resources.
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <unicode/uloc.h>

#include "LanguageTable.h"
#include "MendoUtils.h"
#include "text/AppLang.h"

using namespace mendo;

// Each test starts from init(), which QtTest runs before every test function, so a test that
// switches the user's locale or rebuilds the table leaves nothing behind for the next one.
class LangTest : public QObject {
    Q_OBJECT

    static void UserLocale(const char* lang)
    {
        // Both variables are cleared so that LANG alone decides: as userLanguage shows, a set
        // LC_ALL wins over LANG, and a value left by an earlier row would hide the one under test.
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", lang);
    }
    // An unknown code gives back the first row, ENU, as the PTB check below shows, so a typo here
    // reads as English rather than failing.
    static TLangInfo Row(const char* code) { return TAppLang::GetLangInfoFromStr(QString::fromLatin1(code)); }

private slots:
    void init()
    {
        UserLocale("en_US.UTF-8");
        // The localized names depend on the user's language, so the table is rebuilt after the
        // locale is set, not only once per run.
        TAppLang::InitLangInfoArray(LangInfoArray);
    }

    void tableHasEveryLanguageInItsOrder()
    {
        // Rows come in the order of kestrune::LanguageRows(), and each needs a native name; the
        // failing row's code is printed.
        QCOMPARE(LangInfoArray.size(), 95);
        for (int i = 0; i < LangInfoArray.size(); ++i) {
            QCOMPARE(LangInfoArray[i].LangID, quint32(kestrune::LanguageRows()[i].langId));
            QVERIFY2(!LangInfoArray[i].NativeLangName.isEmpty(), qPrintable(LangInfoArray[i].LangStr));
        }
        const TLangInfo first = LangInfoArray.first();
        QCOMPARE(first.LangStr, QStringLiteral("ENU"));
        // English carries no URL prefix, so localized addresses stay as they are for it.
        QCOMPARE(first.URLStr, QString());
        QCOMPARE(first.EngLangName, QStringLiteral("English"));
        QCOMPARE(Row("PIG").LangID, 0x0016u);
        QCOMPARE(Row("PIG").EngLangName, QStringLiteral("Portuguese"));
        QCOMPARE(Row("DEU").NativeLangName, QStringLiteral("Deutsch"));
        QCOMPARE(Row("DEU").LocalizedLangName, QStringLiteral("German"));
        QCOMPARE(Row("PTB").LangStr, QStringLiteral("ENU"));  // no row is PTB
    }

    // The prefixes do not follow the codes: HEB gives /iw, FPO gives /tl, PIG gives /pt, and TUK
    // has none, which leaves the address unchanged.
    void urlPrefixes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("German") << "DEU"
                                << "/de";
        QTest::newRow("Hebrew") << "HEB"
                                << "/iw";
        QTest::newRow("Norwegian") << "NOR"
                                   << "/no";
        QTest::newRow("Filipino") << "FPO"
                                  << "/tl";
        QTest::newRow("Turkmen") << "TUK"
                                 << "";
        QTest::newRow("Traditional Chinese") << "CHT"
                                             << "/zh-TW";
        QTest::newRow("Simplified Chinese") << "CHS"
                                            << "/zh-CN";
        QTest::newRow("Portuguese") << "PIG"
                                    << "/pt";
    }
    void urlPrefixes()
    {
        QFETCH(QString, code);
        QFETCH(QString, prefix);
        TAppLang lang;
        lang.SetCurLangInfo(TAppLang::GetLangInfoFromStr(code));
        QCOMPARE(lang.CurLangInfo().URLStr, prefix);
        QCOMPARE(lang.LocalizeURL(QStringLiteral("https://www.kestrune.com/kestrune/")),
                 QStringLiteral("https://www.kestrune.com") + prefix + "/kestrune/");
        // Addresses on any other host come back untouched.
        QCOMPARE(lang.LocalizeURL(QStringLiteral("https://example.org/x")), QStringLiteral("https://example.org/x"));
    }

    // Regions map onto one table row: de_CH gives DEU, pt_BR gives PIG, zh_HK gives CHS while
    // zh_TW gives CHT. The encoding and any @ part are ignored, and unknown locales or C give ENU.
    void userLanguage_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("code");
        QTest::newRow("Swiss German") << QByteArray("de_CH.UTF-8") << "DEU";
        QTest::newRow("Brazilian Portuguese") << QByteArray("pt_BR") << "PIG";
        QTest::newRow("Hong Kong Chinese") << QByteArray("zh_HK.UTF-8") << "CHS";
        QTest::newRow("Egyptian Arabic") << QByteArray("ar_EG") << "ARA";
        QTest::newRow("Japanese") << QByteArray("ja_JP.UTF-8") << "JPN";
        QTest::newRow("British English") << QByteArray("en_GB.UTF-8@euro") << "ENU";
        QTest::newRow("Taiwan Chinese") << QByteArray("zh_TW") << "CHT";
        QTest::newRow("unknown") << QByteArray("xx_YY") << "ENU";
        QTest::newRow("C locale") << QByteArray("C") << "ENU";
    }
    void userLanguage()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, code);
        UserLocale(locale.constData());
        QCOMPARE(TAppLang::GetUserDefaultLangStr(), code);
        qputenv("LC_ALL", "fr_FR.UTF-8");  // LC_ALL wins over LANG
        QCOMPARE(TAppLang::GetUserDefaultLangStr(), QStringLiteral("FRA"));
    }

    void selectorShowsNativeAndLocalizedNames()
    {
        // One item per table row in table order, reading the native name followed by the localized
        // name in parentheses; the part in parentheses is left out when the two names are the
        // same.
        QComboBox box;
        TAppLang::InitLangComboBox(&box);
        QCOMPARE(box.count(), 95);
        QCOMPARE(box.itemText(0), QStringLiteral("English"));
        QCOMPARE(box.itemText(3), QStringLiteral("Deutsch(German)"));
        TAppLang::SetLangComboBoxStr(&box, QStringLiteral("JPN"));
        QCOMPARE(TAppLang::GetLangComboBoxStr(&box), QStringLiteral("JPN"));
        // The info of the selected item comes back whole, not only its code.
        QCOMPARE(TAppLang::GetLangComboBoxInfo(&box).LangID, 0x0411u);
        TAppLang::SetLangComboBoxStr(&box, QStringLiteral("deu"));  // codes are case-sensitive
        // An unknown code selects the first item, English, instead of keeping the earlier JPN
        // selection.
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(TAppLang::GetLangComboBoxStr(&box), QStringLiteral("ENU"));

        UserLocale("de_DE.UTF-8");
        // The table has to be rebuilt under the new locale before the box is filled, or the items
        // would keep their English localized names.
        TAppLang::InitLangInfoArray(LangInfoArray);
        TAppLang::InitLangComboBox(&box);
        // Under German, English now carries its German name, while German drops the part in
        // parentheses because both names match.
        QCOMPARE(box.itemText(0), QStringLiteral("English(Englisch)"));
        QCOMPARE(box.itemText(3), QStringLiteral("Deutsch"));
    }

    void languageAndHelpFilesFallBackToEnglish()
    {
        QTemporaryDir dir;
        // The Lang and Help folders are looked up beside the program's path, here dir/bin.
        SetProgramFilePath(dir.path() + QStringLiteral("/bin/kestrune64"));
        QDir().mkpath(dir.path() + QStringLiteral("/bin/Lang"));
        // An empty file is enough: only its presence counts.
        QFile(dir.path() + QStringLiteral("/bin/Lang/kestrune_DEU.ini")).open(QIODevice::WriteOnly);
        TAppLang lang;
        lang.SetCurLangInfo(TAppLang::GetLangInfoFromStr(QStringLiteral("DEU")));
        QCOMPARE(lang.GetLangIniFileName(), dir.path() + QStringLiteral("/bin/Lang/kestrune_DEU.ini"));
        // No Help folder exists, yet the English help name is still returned.
        QCOMPARE(lang.GetHelpFileName(), dir.path() + QStringLiteral("/bin/Help/kestrune_ENU.html"));
        lang.SetCurLangInfo(TAppLang::GetLangInfoFromStr(QStringLiteral("PIG")));
        // PIG has no language file, so the English one is named, whether or not it exists.
        QCOMPARE(lang.GetLangIniFileName(), dir.path() + QStringLiteral("/bin/Lang/kestrune_ENU.ini"));
        QDir().mkpath(dir.path() + QStringLiteral("/bin/Help"));
        QFile(dir.path() + QStringLiteral("/bin/Help/kestrune_PIG.html")).open(QIODevice::WriteOnly);
        QCOMPARE(lang.GetHelpFileName(), dir.path() + QStringLiteral("/bin/Help/kestrune_PIG.html"));
        // The temporary folder is removed at the end of the scope, so the program path is reset
        // and later tests do not resolve into it.
        SetProgramFilePath({});
    }

    // Installed under a prefix the files are in share/kestrune/; an unpacked or built copy keeps them beside the program, and
    // those win when both exist.
    void languageFilesAreFoundBesideTheProgramFirstThenInTheInstalledDataFolder()
    {
        QTemporaryDir dir;
        const QString prefix = dir.path() + QStringLiteral("/usr");
        // With no bin/Lang beside the program, the installed share/kestrune folders are used.
        SetProgramFilePath(prefix + QStringLiteral("/bin/kestrune"));
        QDir().mkpath(prefix + QStringLiteral("/share/kestrune/Lang"));
        QDir().mkpath(prefix + QStringLiteral("/share/kestrune/Help"));
        QFile(prefix + QStringLiteral("/share/kestrune/Lang/kestrune_DEU.ini")).open(QIODevice::WriteOnly);
        TAppLang lang;
        lang.SetCurLangInfo(TAppLang::GetLangInfoFromStr(QStringLiteral("DEU")));
        QCOMPARE(lang.GetLangIniFileName(), prefix + QStringLiteral("/share/kestrune/Lang/kestrune_DEU.ini"));
        // share/kestrune/Help exists but holds no German page, so the English name is given in the
        // same folder.
        QCOMPARE(lang.GetHelpFileName(), prefix + QStringLiteral("/share/kestrune/Help/kestrune_ENU.html"));

        QDir().mkpath(prefix + QStringLiteral("/bin/Lang"));
        // An empty bin/Lang is already enough to win: the folder is chosen before the file, so the
        // German file in share/kestrune is no longer found and English is named beside the
        // program.
        QCOMPARE(lang.GetLangIniFileName(), prefix + QStringLiteral("/bin/Lang/kestrune_ENU.ini"));
        // Help still comes from share/kestrune, because no bin/Help exists.
        QCOMPARE(lang.GetHelpFileName(), prefix + QStringLiteral("/share/kestrune/Help/kestrune_ENU.html"));
        SetProgramFilePath({});
    }

    // The table of right-to-left languages agrees with ICU on every row, so no language of the selector runs the wrong way.
    void rightToLeftLanguagesAgreeWithTheLocaleData()
    {
        QStringList rightToLeft;
        for (const kestrune::LanguageRow& row : kestrune::LanguageRows()) {
            char locale[ULOC_FULLNAME_CAPACITY] = {};
            UErrorCode status = U_ZERO_ERROR;
            uloc_getLocaleForLCID(row.langId, locale, sizeof locale, &status);
            // ICU must know every language ID in the table, otherwise the row's code is reported.
            QVERIFY2(U_SUCCESS(status), row.code);
            TAppLang lang;
            // Only the ID and the code are filled in, with all names left empty; this is enough
            // for IsRightToLeft.
            lang.SetCurLangInfo(TLangInfo{row.langId, QString::fromLatin1(row.code), {}, {}, {}, {}});
            QVERIFY2(lang.IsRightToLeft() == static_cast<bool>(uloc_isRightToLeft(locale)), row.code);
            if (lang.IsRightToLeft())
                rightToLeft << QString::fromLatin1(row.code);
        }
        // Exactly seven codes, in table order.
        QCOMPARE(rightToLeft, QStringList({"ARA", "DIV", "FAR", "HEB", "PAS", "UIG", "URD"}));
    }

    void resourcesFallBackToEnglish()
    {
        TAppLang lang;
        lang.SetCurLangInfo(TAppLang::GetLangInfoFromStr(QStringLiteral("DEU")));
        SkinData skin;
        lang.LoadSkinFromResource(&skin, QStringLiteral("BUTTON_SKIN"));
        // The German skin resource is recognised by a colour that it alone holds.
        QVERIFY(skin.storedSkin.contains(QStringLiteral("#503010")));
        lang.SetCurLangInfo(TAppLang::GetLangInfoFromStr(QStringLiteral("JPN")));
        lang.LoadSkinFromResource(&skin, QStringLiteral("BUTTON_SKIN"));
        // JPN has no skin of its own and gets the fallback copy, which holds a different colour.
        QVERIFY(skin.storedSkin.contains(QStringLiteral("#103050")));
        // With no copy in any language, no stream is made.
        QVERIFY(!lang.CreateResStream(QStringLiteral("NO_SUCH_RESOURCE")));

        QImage picture;
        lang.LoadJPEGFromResource(&picture, QStringLiteral("IMAGE_64BIT"));
        QCOMPARE(picture.size(), QSize(8, 8));
        // A damaged German picture leaves the picture as it was.
        lang.SetCurLangInfo(TAppLang::GetLangInfoFromStr(QStringLiteral("DEU")));
        lang.LoadJPEGFromResource(&picture, QStringLiteral("IMAGE_64BIT"));
        QCOMPARE(picture.size(), QSize(8, 8));
    }
};

QTEST_MAIN(LangTest)
#include "LangTest.moc"
