// The update check against a local HTTPS server: versions, the offer, the installer's rules, abort, stall and Close.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <utime.h>

#include "MendoUtils.h"
#include "TestUpdateServer.h"
#include "controls/SkinMessageBox.h"
#include "tests/FileSizeLimit.h"
#include "text/IniReader.h"
#include "text/MendoLoadStr.h"
#include "text/MendoStrings.h"
#include "update/CheckUpdateFrm.h"
#include "update/DownloadFolder.h"
#include "update/DownloadFrm.h"
#include "update/DownloadTransfer.h"
#include "update/NewVersionFrm.h"
#include "update/PackageOpener.h"
#include "update/UpdateAddress.h"
#include "update/Version.h"

using namespace mendo;
using Answer = SkinMessageBox::Answer;

namespace {

// Runs `act` on the next modal dialog of type T once it is open; looks as the event loop turns, also inside
// dialogs. The look ends with its owner, at the latest.
template <typename T> void OnNextDialog(QObject* owner, std::function<void(T*)> act)
{
    // The timer is a child of owner, so a look that never found its dialog is deleted when cleanup
    // resets m_watch.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Any running event loop drives the timer, including the nested loop of exec, so the
        // active modal widget is checked every 20 ms while a dialog is open.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // A dialog that is not yet visible is skipped, so act never runs on a dialog before it is
        // on screen.
        if (!dialog || !dialog->isVisible())
            return;
        // The timer is stopped and deleted before act runs, because act may turn the event loop
        // itself, through clicks or QTRY waits, and the timer must not fire again meanwhile.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start(20);
}

template <typename T> T* Child(QWidget* dialog, const char* name)
{
    // Children are found by the object name that MakeNamed gives them. A missing name ends the
    // whole run with qFatal, not just the one test.
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

QString VersionText(quint64 v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 48).arg((v >> 32) & 0xFFFF).arg((v >> 16) & 0xFFFF).arg(v & 0xFFFF);
}

// A Debian package as far as the check looks: the ar archive's start, then anything.
QByteArray FakePackage(int size)
{
    // The first 21 bytes are what IsExpectedPackage checks for. The filler only pads the data up
    // to size, and left cuts it to exactly size bytes.
    QByteArray package = "!<arch>\ndebian-binary   ";
    while (package.size() < size)
        package += "kestrune ";
    return package.left(size);
}

QByteArray Sha256(const QByteArray& data)
{
    // The digest is lowercase hex; one test uppercases it to show that the comparison ignores
    // case.
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

}  // namespace

// Declaring the metatype lets TestAnswer be a column in data-driven tests.
Q_DECLARE_METATYPE(TestAnswer)

class UpdateTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Made once in initTestCase. Each test's server uses it and the check trusts it, so a
    // handshake with those servers succeeds.
    TestCertificate m_trusted;
    std::unique_ptr<TestUpdateServer> m_server;
    SkinMessageBox m_box;
    std::unique_ptr<QObject> m_watch;  // the test's looks for dialogs
    // The version record of the test binary itself, which the check treats as the running
    // program's version.
    quint64 m_current = 0;
    QStringList m_opened;
    // What the replaced package opener returns; declinedOrUnopenedPackageGoesAtTheEnd sets it to
    // false.
    bool m_openerAnswer = true;

    QString Newer() const { return VersionText(m_current + 1); }
    // The download folders are made inside this folder, which lies under the cache home set in
    // initTestCase.
    QString CacheFolder() const { return m_dir.filePath(QStringLiteral("cache/kestrune")); }
    // Files in the download folders of the run, whatever their names.
    QStringList Downloads() const
    {
        QStringList files;
        // Only one level of subfolders is searched, and hidden files count too, so a leftover
        // temporary file would also show up.
        for (const QString& folder : QDir(CacheFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& file : QDir(CacheFolder() + '/' + folder).entryList(QDir::Files | QDir::Hidden))
                files << folder + '/' + file;
        return files;
    }
    // Serves an information file offering `version`, with the installer's address and more lines.
    void ServeInfo(const QString& version, const QString& installer, const QByteArray& moreLines = {})
    {
        TestAnswer info;
        // The installer address goes in as text, unescaped. moreLines follow the [update] lines,
        // so they can add keys to it or start another section.
        info.body = "[update]\r\nnewversion=" + version.toUtf8() + "\r\nfile=" + installer.toUtf8() + "\r\n" + moreLines;
        m_server->Serve(QStringLiteral("/update/kstrn/kstrn.inf"), info);
    }
    // Runs the check as the main window does, and tells whether it ended within the time.
    bool RunCheck(int withinMs = 10000)
    {
        // Null owner and skins: the form is opened bare, as only its check and its message box
        // matter here.
        TCheckUpdateForm form(nullptr, nullptr, nullptr, &m_box);
        // Overdue: Close ends the check, so a failing test fails at once.
        QTimer::singleShot(withinMs, &form, [&form] {
            // The property marks that the timer, not the check, closed the form, so the return
            // value tells a hung check from a finished one.
            form.setProperty("overdue", true);
            form.reject();
        });
        form.exec();
        // Read while the form still exists, for tests that ask whether the installer was started.
        m_lastInstallerStarted = form.InstallerStarted();
        return !form.property("overdue").toBool();
    }
    bool m_lastInstallerStarted = false;
    // Answers the release notes with Yes.
    void AcceptOffer()
    {
        // Clicking the button, rather than calling accept, goes through the clicked connection, as
        // a user's click would.
        OnNextDialog<TNewVersionForm>(m_watch.get(),
                                      [](TNewVersionForm* d) { QTest::mouseClick(Child<QPushButton>(d, "btnYes"), Qt::LeftButton); });
    }

private slots:
    void initTestCase()
    {
        // The language and the default locale are fixed, so the built-in English texts and the
        // digit grouping, such as "5,000,000,000", match the strings compared.
        qputenv("LANG", "en_US.UTF-8");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The language file does not exist in the fresh temporary folder, so no translation
        // replaces the English texts.
        const IniReader noLanguageFile(m_dir.filePath(QStringLiteral("none.ini")));
        LoadMendoStrings(&noLanguageFile);  // the built-in English texts
        // Set before any download folder is made, so every folder lands inside m_dir and goes with
        // it.
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
        // The running program is this test, stamped with the build's version like the real one.
        SetProgramFilePath(QCoreApplication::applicationFilePath());
        // Without a version record nothing could ever be newer than the program, so every offer
        // test would be empty; the test stops here instead.
        m_current = GetExeVersion(ProgramFilePath());
        QVERIFY(m_current != 0);
        m_trusted = TestCertificate::Make(m_dir.path(), QStringLiteral("trusted"));
        // Set once for the whole run. The lambda captures this, which outlives all tests, and it
        // records each package instead of opening it.
        SetPackageOpenerForTesting([this](const QString& file) {
            m_opened << file;
            return m_openerAnswer;
        });
    }
    void init()
    {
        m_watch = std::make_unique<QObject>();
        // Each test gets a new server on a new port, so served answers and request lists never
        // carry over from one test to the next.
        m_server = std::make_unique<TestUpdateServer>(&m_trusted);
        SetUpdateServerForTesting(m_server->Url(QStringLiteral("/update/kstrn/kstrn.inf")), {m_trusted.certificate});
        // Restores the normal stall time after tests that shorten it.
        TDownloadTransfer::SetStallTimeoutForTesting(TDownloadTransfer::kStallTimeout);
        SkinMessageBox::SetNextAnswers({});
        SkinMessageBox::ShownTexts().clear();
        m_opened.clear();
        m_openerAnswer = true;
        // Undoes the program path that noOfferWithoutANewerVersion sets to /bin/sh.
        SetProgramFilePath(QCoreApplication::applicationFilePath());
    }
    void cleanup()
    {
        // Looks go first, so none of them fires on a dialog of the next test.
        m_watch.reset();
        TDownloadFolder::Remove();
        QDir(CacheFolder()).removeRecursively();
    }

    void strToVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("version");
        QTest::newRow("dots") << "1.2.3.4" << Q_UINT64_C(0x0001000200030004);
        QTest::newRow("commas") << "1,2,3,4" << Q_UINT64_C(0x0001000200030004);
        QTest::newRow("two parts") << "2.0" << Q_UINT64_C(0x0002000000000000);
        QTest::newRow("not a number counts 0") << "2.x.1" << Q_UINT64_C(0x0002000000010000);
        QTest::newRow("empty part dropped") << "1..2" << Q_UINT64_C(0x0001000200000000);
        // 65536 & 0xFFFF is 0, and 65537 keeps only 1, in the top part.
        QTest::newRow("65536 is 0") << "65536" << Q_UINT64_C(0);
        QTest::newRow("65537 is 1") << "65537" << Q_UINT64_C(0x0001000000000000);
        QTest::newRow("leading blanks skipped") << " 3, 4" << Q_UINT64_C(0x0003000400000000);
        QTest::newRow("fifth part ignored") << "1.2.3.4.5" << Q_UINT64_C(0x0001000200030004);
        QTest::newRow("no number") << "abc" << Q_UINT64_C(0);
        QTest::newRow("empty") << "" << Q_UINT64_C(0);
        // The 23-digit part overflows and counts 0, but it still takes the first place, so "1"
        // lands in the second: 0x0000000100000000.
        QTest::newRow("too long a number") << "99999999999999999999999.1" << Q_UINT64_C(0x0000000100000000);
    }
    void strToVersion()
    {
        QFETCH(QString, text);
        QFETCH(quint64, version);
        QCOMPARE(StrToVersion(text), version);
    }

    // Only what StrToVersion reads without loss is offered.
    void offerableVersions()
    {
        for (const char* good : {"1", "1.2.3.4", "1,2,3,4", "65535.0"})
            QVERIFY2(IsOfferableVersion(QString::fromLatin1(good)), good);
        // Each of these fails either the pattern or the 65535 bound: " 1.2" has a leading blank,
        // "1..2" an empty part, "1.2." a trailing separator, and "65536" is too large.
        for (const char* bad : {"", "2.x.1", "1..2", "1.2.3.4.5", "65536", " 1.2", "1.2<b>", "-1", "1.2."})
            QVERIFY2(!IsOfferableVersion(QString::fromLatin1(bad)), bad);
        QCOMPARE(DisplayVersion(QStringLiteral("1,2,3,4")), QStringLiteral("1.2.3.4"));
    }

    void exeVersion()
    {
        // Both a binary without a version record and a file that does not exist are expected to
        // give 0.
        QCOMPARE(GetExeVersion(QStringLiteral("/bin/sh")), Q_UINT64_C(0));
        QCOMPARE(GetExeVersion(m_dir.filePath(QStringLiteral("missing"))), Q_UINT64_C(0));
        const QStringList parts = QStringLiteral(PROJECT_VERSION_TEXT).split('.');
        // Only the top three parts are compared with the build's version text; the shift drops the
        // fourth part.
        QCOMPARE(m_current >> 16, (parts[0].toULongLong() << 32) | (parts[1].toULongLong() << 16) | parts[2].toULongLong());
    }

    void onlyHttpsOnTheUpdateHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("built in") << QString::fromLatin1(kUpdateInfoUrl) << true;
        QTest::newRow("another file") << "https://www.kestrune.com/update/kstrn/kestrune_1.0_amd64.deb" << true;
        QTest::newRow("host in capitals") << "https://WWW.KESTRUNE.COM/a.deb" << true;
        QTest::newRow("port 443 written") << "https://www.kestrune.com:443/a.deb" << true;
        QTest::newRow("http") << "http://www.kestrune.com/a.deb" << false;
        QTest::newRow("ftp") << "ftp://www.kestrune.com/a.deb" << false;
        QTest::newRow("file") << "file:///tmp/a.deb" << false;
        QTest::newRow("other host") << "https://kestrune.com.example.org/a.deb" << false;
        QTest::newRow("parent domain") << "https://kestrune.com/a.deb" << false;
        QTest::newRow("other port") << "https://www.kestrune.com:8443/a.deb" << false;
        // Here everything before "@" is user info and the host is the other one, so both the host
        // comparison and the user-info check refuse it.
        QTest::newRow("user name before host") << "https://www.kestrune.com@evil.example/a.deb" << false;
        QTest::newRow("user info") << "https://me@www.kestrune.com/a.deb" << false;
        // A relative address has no scheme, so it fails the https test.
        QTest::newRow("relative") << "/update/a.deb" << false;
    }
    void onlyHttpsOnTheUpdateHost()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        // The rows are written against the built-in address, so that address is restored, with no
        // extra certificates.
        SetUpdateServerForTesting(QUrl(QString::fromLatin1(kUpdateInfoUrl)), {});
        QCOMPARE(IsUpdateHostUrl(QUrl(url)), allowed);
    }

    // Equal, older, zero, malformed or unnumbered offers, and a program without a version record: no dialog at all.
    void noOfferWithoutANewerVersion_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("programHasVersion");
        QTest::newRow("equal") << VersionText(m_current) << true;
        QTest::newRow("older") << VersionText(m_current - 1) << true;
        QTest::newRow("zero") << "0.0.0.0" << true;
        QTest::newRow("no number") << "new" << true;
        QTest::newRow("missing") << "" << true;
        QTest::newRow("markup") << Newer() + "<b>" << true;
        // With /bin/sh as the program, the current version is 0, and IsNewVersionAvailable offers
        // nothing while current is 0.
        QTest::newRow("program without version") << Newer() << false;
    }
    void noOfferWithoutANewerVersion()
    {
        QFETCH(QString, offered);
        QFETCH(bool, programHasVersion);
        if (!programHasVersion)
            SetProgramFilePath(QStringLiteral("/bin/sh"));
        ServeInfo(offered, m_server->Url(QStringLiteral("/k.deb")).toString());
        bool offeredDialog = false;
        OnNextDialog<TNewVersionForm>(m_watch.get(), [&](TNewVersionForm* d) {
            offeredDialog = true;
            d->reject();
        });
        QVERIFY(RunCheck());
        // Only the information file is requested: neither release notes nor installer.
        QCOMPARE(m_server->Requests(), QStringList{QStringLiteral("/update/kstrn/kstrn.inf")});
        QVERIFY(!offeredDialog);
        QVERIFY(SkinMessageBox::ShownTexts().isEmpty());
        // The information file is removed after it is read, so the download folders stay empty.
        QVERIFY(Downloads().isEmpty());
    }

    // The information file is taken up to 64 KiB; a larger one is no offer, whatever it says.
    void informationFileUpTo64KiB_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("offered");
        QTest::newRow("64 KiB") << 64 * 1024 << true;
        QTest::newRow("one byte more") << 64 * 1024 + 1 << false;
    }
    void informationFileUpTo64KiB()
    {
        QFETCH(int, size);
        QFETCH(bool, offered);
        // The padding continues the last line, so the two rows differ only in total size: 65536
        // bytes is exactly kMaxInfoBytes, and one byte more is over it.
        const QByteArray info = "[update]\r\nnewversion=" + Newer().toUtf8() + "\r\n;";
        // With the default announced of -2, Content-Length equals the body's size.
        m_server->Serve(QStringLiteral("/update/kstrn/kstrn.inf"), {200, info + QByteArray(size - info.size(), ';')});
        bool shown = false;
        OnNextDialog<TNewVersionForm>(m_watch.get(), [&](TNewVersionForm* d) {
            shown = true;
            d->reject();
        });
        QVERIFY(RunCheck());
        QCOMPARE(shown, offered);
    }

    // A newer version in commas is shown with dots, with the release notes; No downloads nothing.
    void newerVersionShowsNotesAndNoEndsTheCheck()
    {
        // This is the current version written with commas and the last part plus one, the same
        // number Newer gives with dots, which the prompt is searched for.
        const QString offered = QString::number(m_current >> 48) + ',' + QString::number((m_current >> 32) & 0xFFFF) + ',' +
                                QString::number((m_current >> 16) & 0xFFFF) + ',' + QString::number((m_current & 0xFFFF) + 1);
        ServeInfo(offered, m_server->Url(QStringLiteral("/k.deb")).toString(),
                  "[whatsnew]\r\nfile=" + m_server->Url(QStringLiteral("/notes.txt")).toEncoded() + "\r\n");
        // Non-ASCII text and a tag check that the notes are decoded as UTF-8 and shown literally
        // as plain text.
        m_server->Serve(QStringLiteral("/notes.txt"), {200, QStringLiteral("Größere Dateien\n<b>not markup</b>\n").toUtf8()});
        QString prompt, notes;
        OnNextDialog<TNewVersionForm>(m_watch.get(), [&](TNewVersionForm* d) {
            prompt = Child<QLabel>(d, "labNewVersionPrompt")->text();
            notes = Child<QPlainTextEdit>(d, "txtWhatsNew")->toPlainText();
            QTest::mouseClick(Child<QPushButton>(d, "btnNo"), Qt::LeftButton);
        });
        QVERIFY(RunCheck());
        // The English prompt is expected to hold the offered version in parentheses, with dots.
        QVERIFY2(prompt.contains(QStringLiteral("(%1)").arg(Newer())), qPrintable(prompt));
        QCOMPARE(notes, QStringLiteral("Größere Dateien\n<b>not markup</b>\n"));
        // Answering No means the installer's address is never requested.
        QVERIFY(!m_server->Requests().contains(QStringLiteral("/k.deb")));
        QVERIFY(SkinMessageBox::ShownTexts().isEmpty());
        QVERIFY(Downloads().isEmpty());
    }

    void missingReleaseNotesSayThereAreNone_data()
    {
        QTest::addColumn<QByteArray>("whatsNew");
        QTest::newRow("no key") << QByteArray();
        QTest::newRow("not found") << QByteArray("[whatsnew]\r\nfile=/missing.txt\r\n");
        QTest::newRow("too large") << QByteArray("[whatsnew]\r\nfile=/huge.txt\r\n");
        QTest::newRow("on http") << QByteArray("[whatsnew]\r\nfile=http://127.0.0.1/notes.txt\r\n");
    }
    void missingReleaseNotesSayThereAreNone()
    {
        QFETCH(QByteArray, whatsNew);
        // Addresses beginning with "/" are made absolute on the test server. The http row keeps
        // its own address, which the transfer's rules refuse.
        whatsNew.replace("file=/", "file=" + m_server->Url(QString()).toEncoded() + '/');
        // One byte over kMaxWhatsNewBytes, so the too-large row gets no notes.
        m_server->Serve(QStringLiteral("/huge.txt"), {200, QByteArray(1024 * 1024 + 1, 'a')});
        ServeInfo(Newer(), m_server->Url(QStringLiteral("/k.deb")).toString(), whatsNew);
        QString notes;
        OnNextDialog<TNewVersionForm>(m_watch.get(), [&](TNewVersionForm* d) {
            notes = Child<QPlainTextEdit>(d, "txtWhatsNew")->toPlainText();
            d->reject();
        });
        QVERIFY(RunCheck());
        // The built-in English text for missing release notes, which SetWhatsNew shows for an
        // empty text.
        QCOMPARE(notes, QStringLiteral("Sorry but no what's new information available!"));
        QVERIFY(Downloads().isEmpty());
    }

    // Any installer that is not exactly what the update host announced is refused and leaves nothing.
    void refusedInstallerLeavesNoFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<TestAnswer>("answer");
        QTest::addColumn<QByteArray>("moreInfo");
        const QByteArray package = FakePackage(50000);
        // "http" and "otherhost" are placeholders, turned into real addresses further down.
        QTest::newRow("http") << "http" << TestAnswer{200, package} << QByteArray();
        QTest::newRow("other host") << "otherhost" << TestAnswer{200, package} << QByteArray();
        QTest::newRow("404") << "/k.deb" << TestAnswer{404, package} << QByteArray();
        // A well-formed digest, but of other data.
        QTest::newRow("wrong sha256") << "/k.deb" << TestAnswer{200, package} << "sha256=" + Sha256("other") + "\r\n";
        QTest::newRow("malformed sha256") << "/k.deb" << TestAnswer{200, package} << QByteArray("sha256=xyz\r\n");
        // Content-Length announces 50000 bytes, but the connection closes after 30000.
        QTest::newRow("cut short") << "/k.deb" << TestAnswer{200, package, {}, -2, 30000} << QByteArray();
        // The answer carries no Content-Length, and the installer without one is expected to be
        // refused.
        QTest::newRow("no length announced") << "/k.deb" << TestAnswer{200, package, {}, -1} << QByteArray();
        QTest::newRow("not a package") << "/k.deb" << TestAnswer{200, "<html>sorry</html>"} << QByteArray();
        // PackageFileName takes only names ending in ".deb", so no download of k.sh starts.
        QTest::newRow("not named .deb") << "/k.sh" << TestAnswer{200, package} << QByteArray();
        // A plain http address on the test host's port 1.
        QTest::newRow("redirect to http") << "/moved.deb" << TestAnswer{302, {}, "Location: http://127.0.0.1:1/k.deb\r\n"} << QByteArray();
        QTest::newRow("redirect to other host") << "/moved.deb" << TestAnswer{302, {}, "Location: otherhost\r\n"} << QByteArray();
    }
    void refusedInstallerLeavesNoFile()
    {
        QFETCH(QString, path);
        QFETCH(TestAnswer, answer);
        QFETCH(QByteArray, moreInfo);
        // The other host serves the package too, with a certificate that would pass: only the rule refuses it.
        TestUpdateServer otherHost(&m_trusted, QHostAddress(QStringLiteral("127.0.0.2")));
        otherHost.Serve(QStringLiteral("/k.deb"), {200, FakePackage(50000)});
        const QString otherUrl = otherHost.Url(QStringLiteral("/k.deb")).toString();
        // Puts the other host's full address into a Location header in place of the placeholder.
        answer.extraHeaders.replace("otherhost", otherUrl.toUtf8());
        m_server->Serve(QStringLiteral("/k.deb"), answer);
        m_server->Serve(QStringLiteral("/k.sh"), answer);
        m_server->Serve(QStringLiteral("/moved.deb"), answer);
        // The http row is the test server's own address with only the scheme changed, so the
        // scheme alone decides.
        const QString installer = path == QLatin1String("http")
                                      ? m_server->Url(QStringLiteral("/k.deb")).toString().replace("https:", "http:")
                                  : path == QLatin1String("otherhost") ? otherUrl
                                                                       : m_server->Url(path).toString();
        ServeInfo(Newer(), installer, moreInfo);
        AcceptOffer();
        // One Ok answers the single error message.
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        QVERIFY(RunCheck());
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("Error: Download failed!")});
        // The other host never sees a request, whether it was named in the information file or in
        // a redirect.
        QVERIFY(otherHost.Requests().isEmpty());
        QVERIFY(m_opened.isEmpty());
        QVERIFY2(Downloads().isEmpty(), qPrintable(Downloads().join(',')));
    }

    // A write that fails (the disk full, here a file-size limit) fails the download and leaves nothing.
    void failedWriteLeavesNoFile()
    {
        m_server->Serve(QStringLiteral("/k.deb"), {200, FakePackage(300000)});
        ServeInfo(Newer(), m_server->Url(QStringLiteral("/k.deb")).toString());
        AcceptOffer();
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        bool ended = false;
        {
            // The limit is scoped to this block, so it ends before the checks below.
            FileSizeLimit limit(100000);
            QVERIFY(limit.Active());
            ended = RunCheck();
        }
        QVERIFY(ended);
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("Error: Download failed!")});
        QVERIFY(m_opened.isEmpty());
        QVERIFY2(Downloads().isEmpty(), qPrintable(Downloads().join(',')));
    }

    // Yes at the install question hands the verified package, under the server's name, to the opener; it
    // stays for the installer when the program ends.
    void yesHandsThePackageToTheInstaller()
    {
        const QByteArray package = FakePackage(300000);
        m_server->Serve(QStringLiteral("/dl/kestrune_9.0_amd64.deb"), {200, package});
        // This path is served but nothing refers to it.
        m_server->Serve(QStringLiteral("/moved"), {301, {}, "Location: /dl/kestrune_9.0_amd64.deb\r\n"});
        ServeInfo(Newer(), m_server->Url(QStringLiteral("/dl/kestrune_9.0_amd64.deb")).toString(),
                  "sha256=" + Sha256(package).toUpper() + "\r\n");
        AcceptOffer();
        SkinMessageBox::SetNextAnswers({Answer::Yes});
        QVERIFY(RunCheck());
        QVERIFY(m_lastInstallerStarted);
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{SDownloadSuccessfully});
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(QFileInfo(m_opened[0]).fileName(), QStringLiteral("kestrune_9.0_amd64.deb"));
        // The folder holding the package has no group or other permission bits; 0x0077 masks
        // exactly those.
        QCOMPARE(QFileInfo(QFileInfo(m_opened[0]).path()).permissions() & 0x0077, QFile::Permissions());
        // After Keep, removing the run's download folder leaves the package in place, and its
        // bytes must still equal what was served.
        TDownloadFolder::Remove();
        QFile file(m_opened[0]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), package);
    }

    // A redirect within the update host is followed.
    void redirectOnTheUpdateHostIsFollowed()
    {
        const QByteArray package = FakePackage(1000);
        m_server->Serve(QStringLiteral("/dl/k.deb"), {200, package});
        m_server->Serve(QStringLiteral("/latest.deb"),
                        {302, {}, "Location: " + m_server->Url(QStringLiteral("/dl/k.deb")).toEncoded() + "\r\n"});
        ServeInfo(Newer(), m_server->Url(QStringLiteral("/latest.deb")).toString());
        AcceptOffer();
        SkinMessageBox::SetNextAnswers({Answer::Yes});
        QVERIFY(RunCheck());
        // mid(1) skips the information file. The redirect is followed on the same host, and both
        // paths are requested in order.
        QCOMPARE(m_server->Requests().mid(1), (QStringList{QStringLiteral("/latest.deb"), QStringLiteral("/dl/k.deb")}));
        // The package is named after the address in the information file, not after the redirect
        // target, because PackageFileName reads the information file's URL.
        QCOMPARE(QFileInfo(m_opened.value(0)).fileName(), QStringLiteral("latest.deb"));
    }

    // No keeps the package only until the program ends; an opener that fails says so and keeps the program.
    void declinedOrUnopenedPackageGoesAtTheEnd()
    {
        m_server->Serve(QStringLiteral("/k.deb"), {200, FakePackage(1000)});
        ServeInfo(Newer(), m_server->Url(QStringLiteral("/k.deb")).toString());
        for (const bool openerWorks : {true, false}) {
            // False in both rounds; in the No round the opener is never called.
            m_openerAnswer = false;
            AcceptOffer();
            // First round: No at the install question, so only one text is shown. Second round:
            // Yes, the opener fails, and Ok dismisses its error.
            SkinMessageBox::SetNextAnswers({openerWorks ? Answer::No : Answer::Yes, Answer::Ok});
            SkinMessageBox::ShownTexts().clear();
            QVERIFY(RunCheck());
            QVERIFY(!m_lastInstallerStarted);
            QCOMPARE(SkinMessageBox::ShownTexts().value(1),
                     openerWorks ? QString() : QStringLiteral("Error: Cannot launch the installer!"));
            // Either way the package stays in the run's folder until TDownloadFolder::Remove.
            QCOMPARE(Downloads().size(), 1);
            TDownloadFolder::Remove();
            QVERIFY(Downloads().isEmpty());
        }
    }

    // Abort during a trickling download closes the dialog at once and leaves nothing; No lets it go on.
    void abortEndsTheDownloadAtOnce()
    {
        // 200000 bytes in 64-byte pieces every 50 ms take more than 150 s, so the download is
        // surely still running at the abort.
        m_server->Serve(QStringLiteral("/k.deb"), {200, FakePackage(200000), {}, -2, -1, 50});
        ServeInfo(Newer(), m_server->Url(QStringLiteral("/k.deb")).toString());
        AcceptOffer();
        QElapsedTimer sinceAbort;
        QString progressBeforeAbort;
        OnNextDialog<TDownloadForm>(m_watch.get(), [&](TDownloadForm* d) {
            auto* label = Child<QLabel>(d, "labMsg");
            QVERIFY(label->text().contains(QStringLiteral("0 bytes downloaded")));
            // ">0 bytes" matches only while the count right after the bold tag is exactly 0, so
            // this waits until the first bytes have arrived.
            QTRY_VERIFY(!label->text().contains(QStringLiteral(">0 bytes")));
            // No at the question whether to abort keeps the download going.
            SkinMessageBox::SetNextAnswers({Answer::No});
            QTest::mouseClick(Child<QPushButton>(d, "btnAbort"), Qt::LeftButton);
            QVERIFY(d->isVisible());
            progressBeforeAbort = label->text();
            QTRY_VERIFY(label->text() != progressBeforeAbort);  // still downloading
            // Yes confirms the abort, and Ok dismisses the download error that follows.
            SkinMessageBox::SetNextAnswers({Answer::Yes, Answer::Ok});
            sinceAbort.start();
            QTest::keyClick(d, Qt::Key_Escape);  // Escape is Abort
        });
        QVERIFY(RunCheck());
        // The time covers the confirmation and the error message, both answered at once by
        // SetNextAnswers.
        QVERIFY2(sinceAbort.elapsed() < 1000, qPrintable(QString::number(sinceAbort.elapsed())));
        QVERIFY(progressBeforeAbort.contains(QStringLiteral("Download file from ") + m_server->Url(QStringLiteral("/k.deb")).toString()));
        QCOMPARE(SkinMessageBox::ShownTexts().last(), QStringLiteral("Error: Download failed!"));
        QVERIFY(Downloads().isEmpty());
    }

    // A server that accepts and never answers ends the check silently once the stall time has passed.
    void silentServerEndsTheCheckSilently()
    {
        // Without a certificate the server accepts the connection and never starts a handshake.
        TestUpdateServer silent(nullptr);
        SetUpdateServerForTesting(silent.Url(QStringLiteral("/update/kstrn/kstrn.inf")), {m_trusted.certificate});
        TDownloadTransfer::SetStallTimeoutForTesting(std::chrono::milliseconds(500));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(RunCheck(5000));
        // 450 ms allows for the coarse timer firing up to 5% early on a 500 ms stall.
        QVERIFY(clock.elapsed() >= 450);  // the stall timer is coarse: up to 5% early
        QVERIFY(SkinMessageBox::ShownTexts().isEmpty());
    }

    // A download that stops in the middle fails after the stall time too.
    void stalledInstallerFails()
    {
        // trickleMs of 60000 sends the first 64 bytes only after a minute, so after the head
        // nothing arrives within the 500 ms stall time.
        m_server->Serve(QStringLiteral("/k.deb"), {200, FakePackage(100000), {}, -2, -1, 60000});
        ServeInfo(Newer(), m_server->Url(QStringLiteral("/k.deb")).toString());
        TDownloadTransfer::SetStallTimeoutForTesting(std::chrono::milliseconds(500));
        AcceptOffer();
        SkinMessageBox::SetNextAnswers({Answer::Ok});
        QVERIFY(RunCheck(5000));
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("Error: Download failed!")});
        QVERIFY(Downloads().isEmpty());
    }

    // Close during the silent download ends the check at once and says nothing.
    void closeEndsTheCheckSilently()
    {
        TestUpdateServer silent(nullptr);
        SetUpdateServerForTesting(silent.Url(QStringLiteral("/update/kstrn/kstrn.inf")), {m_trusted.certificate});
        QElapsedTimer sinceClose;
        OnNextDialog<TCheckUpdateForm>(m_watch.get(), [&](TCheckUpdateForm* d) {
            // The wait lets the silent download of the information file start before Close is
            // clicked.
            QTest::qWait(200);
            sinceClose.start();
            QTest::mouseClick(Child<QPushButton>(d, "btnClose"), Qt::LeftButton);
        });
        QVERIFY(RunCheck(5000));
        QVERIFY(sinceClose.elapsed() < 1000);
        QVERIFY(SkinMessageBox::ShownTexts().isEmpty());
    }

    // A certificate nobody trusts: the check never talks to that server.
    void untrustedCertificateIsRefused()
    {
        // This certificate is not in the list given to SetUpdateServerForTesting, so verification
        // of it fails.
        const TestCertificate stranger = TestCertificate::Make(m_dir.path(), QStringLiteral("stranger"));
        TestUpdateServer server(&stranger);
        // The trusted server also offers a version, but the check is pointed at the untrusted one.
        ServeInfo(Newer(), m_server->Url(QStringLiteral("/k.deb")).toString());
        server.Serve(QStringLiteral("/update/kstrn/kstrn.inf"), {200, "[update]\r\nnewversion=" + Newer().toUtf8() + "\r\n"});
        SetUpdateServerForTesting(server.Url(QStringLiteral("/update/kstrn/kstrn.inf")), {m_trusted.certificate});
        bool offered = false;
        OnNextDialog<TNewVersionForm>(m_watch.get(), [&](TNewVersionForm* d) {
            offered = true;
            d->reject();
        });
        QVERIFY(RunCheck());
        // No request line reaches the untrusted server, because the handshake fails first.
        QVERIFY(server.Requests().isEmpty());
        QVERIFY(!offered);
    }

    // Folders of earlier runs (packages long read by the installer) go after a day; nothing else in the cache is touched.
    void staleDownloadFoldersGo()
    {
        const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
        // Two folders have the update prefix and one does not; both names ending in "old111", and
        // "other-old", are dated two days back.
        for (const char* name : {"update-old111", "update-new111", "other-old"}) {
            QVERIFY(QDir().mkpath(CacheFolder() + '/' + QString::fromLatin1(name) + QStringLiteral("/inside")));
            if (QByteArray(name).endsWith("old111") || QByteArray(name) == "other-old") {
                // utime sets the access and modification times to two days ago.
                const struct utimbuf old = {twoDaysAgo.toSecsSinceEpoch(), twoDaysAgo.toSecsSinceEpoch()};
                QCOMPARE(::utime(QFile::encodeName(CacheFolder() + '/' + QString::fromLatin1(name)).constData(), &old), 0);
            }
        }
        // The first Path call of the test removes stale update folders and makes this run's
        // folder.
        const QString folder = TDownloadFolder::Path();
        QVERIFY(!QFileInfo::exists(CacheFolder() + QStringLiteral("/update-old111")));
        QVERIFY(QFileInfo::exists(CacheFolder() + QStringLiteral("/update-new111/inside")));
        QVERIFY(QFileInfo::exists(CacheFolder() + QStringLiteral("/other-old/inside")));
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFile::Permissions());
        QCOMPARE(TDownloadFolder::Path(), folder);  // one folder per run
    }

    // Byte counts beyond 32 bits, and a server's address shown as text.
    void progressTextShowsLargeCountsAndEscapedAddress()
    {
        // The limit is 1 byte and the file is never written, because no download is started; only
        // the label is checked.
        TDownloadForm form(nullptr, nullptr, nullptr, &m_box, QUrl(QStringLiteral("https://www.kestrune.com/a&b<i>.deb")),
                           m_dir.filePath(QStringLiteral("never")), 1);
        // 5000000000 does not fit in 32 bits.
        form.UpdateProgress(5000000000);
        const QString text = Child<QLabel>(&form, "labMsg")->text();
        QVERIFY2(text.contains(QStringLiteral("<B>5,000,000,000 bytes downloaded</B>")), qPrintable(text));
        // "&" must appear escaped, and the "<i>" tag must not survive as markup.
        QVERIFY2(text.contains(QStringLiteral("a&amp;b")) && !text.contains(QStringLiteral("<i>")), qPrintable(text));
    }
};

// QTEST_MAIN makes a QApplication, which the dialogs need.
QTEST_MAIN(UpdateTest)
#include "UpdateTest.moc"
