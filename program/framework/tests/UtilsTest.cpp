// The shared utilities: names, links, elapsed times, markup, filters, the "to All" question, version records.
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "MendoUtils.h"
#include "settings/RegistryStore.h"
#include "tests/UrlRecorder.h"

using namespace mendo;

// m_home stands in for both the configuration folder and the temporary folder, so no case touches
// the user's real files.
class UtilsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void init()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TMPDIR", m_home.path().toUtf8());
        QFile::remove(RegistryStore::DefaultFileName());
        // The answers queued for upcoming message boxes and the record of shown texts are both
        // emptied, so no case sees what an earlier one left behind.
        SkinMessageBox::SetNextAnswers({});
        SkinMessageBox::ShownTexts().clear();
    }

    // The rows expect RemoveFileExt to drop only the last extension, and only when its dot lies
    // after the last '\' or '/' ("a.b\\c" stays whole). GetRegAppName takes the name without
    // folder or extension and drops a trailing "64", so X64.exe gives "X" and X.64.exe gives "X.".
    // A colon is not a separator, so "C:name" is unchanged.
    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("withoutExt");
        QTest::addColumn<QString>("regAppName");
        QTest::newRow("64-bit build") << "C:\\Tools\\X64.exe"
                                      << "C:\\Tools\\X64"
                                      << "X";
        QTest::newRow("32-bit build") << "C:\\Tools\\X.exe"
                                      << "C:\\Tools\\X"
                                      << "X";
        QTest::newRow("dotted 64") << "C:\\Tools\\X.64.exe"
                                   << "C:\\Tools\\X.64"
                                   << "X.";
        QTest::newRow("linux program") << "/usr/bin/kestrune"
                                       << "/usr/bin/kestrune"
                                       << "kestrune";
        QTest::newRow("dot in folder only") << "a.b\\c"
                                            << "a.b\\c"
                                            << "c";
        QTest::newRow("two extensions") << "x.tar.gz"
                                        << "x.tar"
                                        << "x.tar";
        QTest::newRow("drive colon last") << "C:name"
                                          << "C:name"
                                          << "C:name";
    }
    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, withoutExt);
        QFETCH(QString, regAppName);
        QCOMPARE(RemoveFileExt(path), withoutExt);
        QCOMPARE(GetRegAppName(path), regAppName);
    }

    // With an empty code the address is unchanged. Otherwise utm_source is added with '&' after an
    // existing query or '?' when there is none, and always before any '#' fragment. The code is
    // percent-encoded, including & = # + and space, non-ASCII as UTF-8 bytes, and '%' itself, so
    // "50%25" becomes 50%2525.
    void trackingCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        const QString home = QStringLiteral("https://www.kestrune.com/kestrune/");
        QTest::newRow("no code") << "" << home << home;
        QTest::newRow("no code keeps a query") << "" << home + "?x=1" << home + "?x=1";
        QTest::newRow("plain") << "abc" << home << home + "?utm_source=abc";
        QTest::newRow("after a query") << "abc" << home + "?x=1" << home + "?x=1&utm_source=abc";
        QTest::newRow("before a fragment") << "abc" << home + "#faq" << home + "?utm_source=abc#faq";
        QTest::newRow("query and fragment") << "abc"
                                            << "https://www.kestrune.com/p?a=1&b=2#top"
                                            << "https://www.kestrune.com/p?a=1&b=2&utm_source=abc#top";
        QTest::newRow("delimiters in the code") << "a&b=c#d+e f" << home << home + "?utm_source=a%26b%3Dc%23d%2Be%20f";
        QTest::newRow("percent in the code") << "50%25" << home << home + "?utm_source=50%2525";
        QTest::newRow("non-ASCII code") << "ü" << home << home + "?utm_source=%C3%BC";
    }
    // The code comes from the framework's key; the parameter is added so that the address keeps its meaning.
    void trackingCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, url);
        QFETCH(QString, opened);
        if (!code.isEmpty()) {
            // The code is stored under the Misc key derived from the running program's name, where
            // GetTrackingCode reads it. Rows with no code write nothing, and init has removed the
            // file.
            RegistryStore store;
            store.SetValue(QStringLiteral("Software\\%1\\Misc").arg(GetRegAppName(ProgramFilePath())), QStringLiteral("TrackingCode"),
                           RegValue::Text(code));
            store.Save();
        }
        QCOMPARE(GetTrackingCode(), code);
        QCOMPARE(AddTrackingCode(url), opened);
    }

    // Only http and https addresses with a host open, whatever the case of the scheme and after
    // blanks around the address are trimmed. file, ftp, javascript, data, relative paths and an
    // empty text are refused.
    void onlyWebAddressesOpen_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://www.kestrune.com/support/" << true;
        QTest::newRow("http") << "http://www.kestrune.com/" << true;
        QTest::newRow("scheme in capitals") << "HTTPS://www.kestrune.com/" << true;
        QTest::newRow("blank around") << "  https://www.kestrune.com/  " << true;
        QTest::newRow("file") << "file:///usr/bin/xterm" << false;
        QTest::newRow("bare path") << "/home/user/run.sh" << false;
        QTest::newRow("relative") << "kestrune/" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://www.kestrune.com/" << false;
        QTest::newRow("no host") << "https:///etc/passwd" << false;
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Addresses come from a settings file any program of the user can edit: only web pages open.
    void onlyWebAddressesOpen()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        // While it exists, UrlRecorder takes over the desktop's handler for each of these schemes,
        // so a refused address must leave `opened` empty; the return value alone would not prove
        // that nothing was opened.
        UrlRecorder desktop;
        QCOMPARE(OpenWebAddress(address), opens);
        QCOMPARE(desktop.opened, opens ? QList<QUrl>{QUrl(address.trimmed())} : QList<QUrl>{});
    }

    // The time is given in days, so 1 + (2*3600 + 3*60 + 4.005)/86400 is 1 day, 2 hours, 3
    // minutes, 4 seconds and 5 milliseconds. In the patterns, quoted text is literal with %d
    // inside it giving the days, h, n, s and z are the fields, a doubled letter pads (hh gives 01,
    // zzz gives 500), and %% gives %. Days are never capped, so 400.25 gives 400 days 6 hours.
    void elapsedTime_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("text");
        const QString consumed =
            QStringLiteral("\"Consumed time: %d day(s)\" h \"hour(s)\" n \"minute(s)\" s \"second(s)\" z \"millisecond(s).\"");
        const QString label = QStringLiteral("\"%d day(s)\" h \"hour(s)\" n \"minute(s) \"");
        QTest::newRow("all fields") << consumed << 1 + (2 * 3600 + 3 * 60 + 4.005) / 86400
                                    << "Consumed time: 1 day(s) 2 hour(s) 3 minute(s) 4 second(s) 5 millisecond(s).";
        QTest::newRow("half a day") << label << 0.5 << "0 day(s) 12 hour(s) 0 minute(s) ";
        QTest::newRow("many days") << label << 400.25 << "400 day(s) 6 hour(s) 0 minute(s) ";
        QTest::newRow("doubled letters pad") << QStringLiteral("hh:nn:ss.zzz") << (3600 + 62.5) / 86400 << "01:01:02.500";
        QTest::newRow("single quotes and percent") << QStringLiteral("'%d%%' s") << 61.0 / 86400 << "0% 1";
    }
    void elapsedTime()
    {
        QFETCH(QString, pattern);
        QFETCH(double, days);
        QFETCH(QString, text);
        QCOMPARE(FormatElapsedTime(pattern, days), text);
    }

    // The rows expect tags to be removed and br in any case to become CRLF, with an unclosed "<d"
    // kept as text. Entities are decoded once only, so &amp;lt; reads as &lt;.
    void htmlToPlainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::newRow("bold and breaks") << "<B>Done</B><br>line<BR>end"
                                         << "Done\r\nline\r\nend";
        QTest::newRow("font and link") << "<FONT COLOR=\"#FF0000\">red</FONT> <A HREF=\"x\">go</A>"
                                       << "red go";
        QTest::newRow("unclosed tag stays") << "a<b>c<d"
                                            << "ac<d";
        QTest::newRow("no markup") << "plain"
                                   << "plain";
        QTest::newRow("escaped name reads as written") << "<span>'a &amp; &lt;b&gt; &quot;c&quot; &amp;lt;.wav'</span>"
                                                       << "'a & <b> \"c\" &lt;.wav'";
    }
    void htmlToPlainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(HTMLToPlainText(html), plain);
    }

    // The filter is made of description|pattern pairs with a 1-based index. "*.wav" gives "wav"
    // and "*.*" gives "*"; an index of 0 or past the last pair gives an empty result.
    void filterExt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("ext");
        QTest::newRow("first") << 1 << "wav";
        QTest::newRow("second") << 2 << "*";
        QTest::newRow("beyond") << 3 << "";
        QTest::newRow("zero") << 0 << "";
    }
    void filterExt()
    {
        QFETCH(int, index);
        QFETCH(QString, ext);
        QCOMPARE(GetFilterExt(QStringLiteral("WAV files (*.wav)|*.wav|All files (*.*)|*.*"), index), ext);
        // Of several patterns only the first counts ("*.wav;*.bwf" gives "wav"), and a pattern
        // without "*." gives an empty result.
        QCOMPARE(GetFilterExt(QStringLiteral("Audio|*.wav;*.bwf|None|noext"), 2), QString());
        QCOMPARE(GetFilterExt(QStringLiteral("Audio|*.wav;*.bwf"), 1), QStringLiteral("wav"));
    }

    // %s inserts text, %.0n a number with thousands separators, and %u and %d integers, while %%
    // is a literal percent sign. A missing argument reads as 0, and an unknown sequence or a lone
    // trailing '%' is left as written.
    void formatText_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("text");
        QTest::newRow("text and size") << "File to be repaired: '%s'; File size: %.0n bytes"
                                       << QVariantList{QStringLiteral("/a.wav"), qint64(1234567)}
                                       << "File to be repaired: '/a.wav'; File size: 1,234,567 bytes";
        QTest::newRow("per cent") << "%u%% completed" << QVariantList{42} << "42% completed";
        QTest::newRow("year") << "Copyright (C) %d Kestrune." << QVariantList{2026} << "Copyright (C) 2026 Kestrune.";
        QTest::newRow("missing argument") << "'%s' and %d" << QVariantList{QStringLiteral("x")} << "'x' and 0";
        QTest::newRow("unknown sequence stays") << "100%x %" << QVariantList{} << "100%x %";
    }
    void formatText()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariantList, args);
        QFETCH(QString, text);
        // The default locale is set first so that 1234567 is grouped with commas, as 1,234,567.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(FormatText(pattern, args), text);
    }

    // The rows expect a description that already lists its patterns to stay as written. One
    // without them gets the patterns appended in parentheses, with semicolons turned into spaces.
    // A lone part with no pattern yields no filter.
    void qtNameFilters()
    {
        QCOMPARE(QtNameFilters(QStringLiteral("WAV files (*.wav)|*.wav|All files (*.*)|*.*")),
                 (QStringList{QStringLiteral("WAV files (*.wav)"), QStringLiteral("All files (*.*)")}));
        QCOMPARE(QtNameFilters(QStringLiteral("Audio|*.wav;*.bwf")), QStringList{QStringLiteral("Audio (*.wav *.bwf)")});
        QCOMPARE(QtNameFilters(QStringLiteral("odd")), QStringList());
    }

    // Yes and YesToAll return true, No and NoToAll return false, and only the "to All" answers set
    // their flag. Cancel and a closed box both return true and set `cancel`.
    void askYesNoToAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("yesToAll");
        QTest::addColumn<bool>("noToAll");
        QTest::addColumn<bool>("cancelled");
        using A = SkinMessageBox::Answer;
        QTest::newRow("yes") << int(A::Yes) << true << false << false << false;
        QTest::newRow("no") << int(A::No) << false << false << false << false;
        QTest::newRow("yes to all") << int(A::YesToAll) << true << true << false << false;
        QTest::newRow("no to all") << int(A::NoToAll) << false << false << true << false;
        QTest::newRow("cancel") << int(A::Cancel) << true << false << false << true;
        QTest::newRow("closed") << int(A::Closed) << true << false << false << true;
    }
    void askYesNoToAll()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(bool, yesToAll);
        QFETCH(bool, noToAll);
        QFETCH(bool, cancelled);
        SkinMessageBox box;
        // The queued answer is returned by the next box shown, without waiting for a user.
        SkinMessageBox::SetNextAnswers({static_cast<SkinMessageBox::Answer>(answer)});
        // `cancel` starts true, so the rows that expect false prove the call clears it.
        bool yes = false, no = false, cancel = true;
        QCOMPARE(AskYesNoToAll(&box, QStringLiteral("Overwrite?"), yes, no, cancel), result);
        QCOMPARE(yes, yesToAll);
        QCOMPARE(no, noToAll);
        QCOMPARE(cancel, cancelled);
        // Exactly one box was shown, and it showed the question.
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("Overwrite?")});
    }

    void toAllAnswersAreNotAskedAgain()
    {
        SkinMessageBox box;
        bool yes = false, no = true, cancel = false;
        // A flag already set answers the question without a box: the no flag returns false, and
        // the yes flag, set next, returns true.
        QCOMPARE(AskYesNoToAll(&box, QStringLiteral("q"), yes, no, cancel), false);
        no = false, yes = true;
        QCOMPARE(AskYesNoToAll(&box, QStringLiteral("q"), yes, no, cancel), true);
        yes = false;
        // With neither flag set and no box given, the call returns true without asking, as the
        // empty record of shown texts confirms.
        QCOMPARE(AskYesNoToAll(nullptr, QStringLiteral("q"), yes, no, cancel), true);
        QVERIFY(SkinMessageBox::ShownTexts().isEmpty());
    }

    void uniqueTempFileName()
    {
        const QString first = m_home.path() + QStringLiteral("/File0.exe");
        // Names are File<n><ext> in TMPDIR, starting at 0 and skipping names that already exist,
        // so creating File0.exe moves the next result to File1.exe.
        QCOMPARE(GetUniqueTempFileName(QStringLiteral(".exe")), first);
        QFile(first).open(QIODevice::WriteOnly);
        QCOMPARE(GetUniqueTempFileName(QStringLiteral(".exe")), m_home.path() + QStringLiteral("/File1.exe"));
    }

    // Every binary of ours carries the build's version; anything else has none, truncated files included.
    void fixedFileVersion()
    {
        // The version text has the form major.minor.patch. The record's MS word is major << 16 |
        // minor and its LS word is patch << 16, so 2.5.1 gives 0x00020005 and 0x00010000.
        const QStringList parts = QStringLiteral(PROJECT_VERSION_TEXT).split('.');
        for (const char* binary : {STAMPED_PROGRAM, STAMPED_LIBRARY}) {
            VS_FIXEDFILEINFO v{};
            QVERIFY2(GetFixedFileVersion(QString::fromUtf8(binary), v), binary);
            QCOMPARE(v.dwSignature, 0xFEEF04BDu);
            QCOMPARE(v.dwFileVersionMS, (parts[0].toUInt() << 16) | parts[1].toUInt());
            QCOMPARE(v.dwFileVersionLS, parts[2].toUInt() << 16);
        }
        VS_FIXEDFILEINFO v{};
        // A binary without the record and a missing file both give false.
        QVERIFY(!GetFixedFileVersion(QStringLiteral("/bin/sh"), v));
        QVERIFY(!GetFixedFileVersion(m_home.path() + QStringLiteral("/missing"), v));
        QFile program(QString::fromUtf8(STAMPED_PROGRAM));
        QVERIFY(program.open(QIODevice::ReadOnly));
        // Copies of the program cut at lengths from zero up to all but the last ten bytes must
        // each give false, never a record.
        for (qint64 cut : {qint64(0), qint64(64), program.size() / 2, program.size() - 10}) {
            QFile truncated(m_home.path() + QStringLiteral("/cut"));
            QVERIFY(truncated.open(QIODevice::WriteOnly | QIODevice::Truncate));
            program.seek(0);
            truncated.write(program.read(cut));
            truncated.close();
            QVERIFY2(!GetFixedFileVersion(truncated.fileName(), v), qPrintable(QString::number(cut)));
        }
    }

    void checkBoxAndLayoutHelpers()
    {
        QCheckBox box(QStringLiteral("Op&en the fixed file when finished"));
        box.setChecked(true);
        // The check box's text is kept as written, including its & mnemonic, with ": Yes" or ":
        // No" added after it.
        QCOMPARE(CheckBoxStateLine(&box), QStringLiteral("Op&en the fixed file when finished: Yes"));
        box.setChecked(false);
        QCOMPARE(CheckBoxStateLine(&box), QStringLiteral("Op&en the fixed file when finished: No"));
        QVERIFY(GetCheckBoxTextWidth(QStringLiteral("wide text"), &box) > GetCheckBoxTextWidth(QStringLiteral("w"), &box));
        box.setGeometry(10, 5, 100, 20);
        // x 10 plus width 100 plus the gap of 15 gives 125.
        QCOMPARE(RightEdgeOf(&box, 15), 125);
    }

    void copySkinDataCopiesOnlyWhatTheSourceHas()
    {
        SkinTexts texts;
        // An empty skin list and an index of -1 mean the source has neither, so the copy keeps the
        // target's list and index while the stored skin and the text table are copied.
        SkinData source{QStringLiteral("QWidget { color: red; }"), {}, -1, &texts};
        SkinData target{QStringLiteral("old"), {QStringLiteral("a"), QStringLiteral("b")}, 1, nullptr};
        CopySkinData(source, target);
        QCOMPARE(target.storedSkin, source.storedSkin);
        QCOMPARE(target.skinList.size(), 2);
        QCOMPARE(target.skinIndex, 1);
        QCOMPARE(target.resourceTexts, &texts);
        source.skinList = {QStringLiteral("c")};
        source.skinIndex = 0;
        // Once the source has a list and an index, both replace the target's.
        CopySkinData(source, target);
        QCOMPARE(target.skinList, QStringList{QStringLiteral("c")});
        QCOMPARE(target.skinIndex, 0);
    }
};

// Generates main, which runs every private slot in order and calls init before each one.
QTEST_MAIN(UtilsTest)
#include "UtilsTest.moc"
