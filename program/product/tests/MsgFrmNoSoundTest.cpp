// Tests of the result dialog with no audio output: the sound server is out of reach for this whole process.
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QTemporaryDir>

#include "AppSetup.h"
#include "MsgFrmTestSupport.h"
#include "SpecStrings.h"

using namespace msgfrmtest;

class MsgFrmNoSoundTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_tone;  // 3 s

public:
    static void initMain()
    {
        // Qt's PulseAudio backend connects to the default server, which libpulse takes from PULSE_SERVER before anything
        // else; naming a server that does not exist also keeps libpulse from starting one of its own.
        qputenv("PULSE_SERVER", "unix:/nonexistent/kestrune-test-sound-server");
        SetUpMediaTestProcess();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QMediaDevices::audioOutputs().isEmpty(), "an audio output is still reachable");
        m_tone = m_dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(WriteFile(m_tone, ToneWav(3000)));
    }
    void init() { LoadTexts(m_dir.filePath(QStringLiteral("none.ini"))); }

    // The backend's audio thread would write into a sink that never opened and take the program down.
    void pressingPlayPlaysNothing()
    {
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        Click(fx.btnPlay);
        QTest::qWait(500);
        QCOMPARE(fx.player->playbackState(), QMediaPlayer::StoppedState);
        QCOMPARE(fx.player->audioOutput(), nullptr);
    }

    // The file is still opened, so its length shows; what cannot work is off, and a note says why.
    void playbackIsOffWithANote()
    {
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        for (const QWidget* control :
             std::initializer_list<const QWidget*>{fx.btnPlay, fx.btnStop, fx.chkRepeat, fx.trkProgress, fx.trkVolume})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        const auto* note = Child<QLabel>(fx.form, "labNoAudioOutput");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), kestrune::SNoAudioOutputPrompt);
        QCOMPARE(fx.lblTime->text(), QStringLiteral("00:00:00 / 00:00:03"));
        QVERIFY(fx.btnClose->isEnabled());
        QVERIFY(fx.btnGoToOptions->isEnabled());
    }

    void noteFitsInEveryShippedLanguage_data()
    {
        QTest::addColumn<QString>("languageFile");
        const QDir folder(QStringLiteral(LANG_FOLDER));
        const QStringList files = folder.entryList({QStringLiteral("kestrune_*.ini")});
        QVERIFY(files.size() >= 11);
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << folder.filePath(file);
    }
    // One line left of the time, above the progress bar: the whole note shows, nothing runs into the time.
    void noteFitsInEveryShippedLanguage()
    {
        QFETCH(QString, languageFile);
        LoadTexts(languageFile);
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        const auto* note = Child<QLabel>(fx.form, "labNoAudioOutput");
        QVERIFY(!note->text().isEmpty());
        QVERIFY2(note->sizeHint().width() <= note->width(), qPrintable(note->text()));
        QVERIFY(note->geometry().right() < fx.lblTime->geometry().left());
        QVERIFY(note->geometry().bottom() < fx.trkProgress->geometry().top());
    }
};

QTEST_MAIN(MsgFrmNoSoundTest)
#include "MsgFrmNoSoundTest.moc"
