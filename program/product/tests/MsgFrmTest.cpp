// Tests of the result dialog: playback into the sound server, pause, seek, stop, repeat, volume, results, open errors, layout, links.
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "AppSetup.h"
#include "MendoUtils.h"
#include "MsgFrmTestSupport.h"
#include "SpecStrings.h"
#include "Waveform.h"
#include "WaveformView.h"
#include "tests/UrlRecorder.h"

using namespace msgfrmtest;

namespace {

// These bounds only cap the QTRY waits, which poll while running the event loop, so a test goes on
// as soon as its condition holds and fails only when a bound runs out.
constexpr int kStartTimeoutMs = 5000;  // the sound server takes a moment before the position moves
// Long enough for the 3 s tone to play out after the start delay; the repeat test doubles it
// because it waits for two ends.
constexpr int kEndTimeoutMs = 8000;

// Whether this process holds the file open.
bool IsOpenHere(const QString& path)
{
    // The links under /proc/self/fd point at resolved absolute paths, so the file's path is
    // resolved the same way before comparing.
    const QString target = QFileInfo(path).canonicalFilePath();
    // Each entry is one open descriptor of this process; System lets through entries QDir would
    // otherwise skip, and NoDotAndDotDot drops the directory's own entries.
    const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // True as soon as any one descriptor's link target equals the file.
    return std::any_of(fds.begin(), fds.end(), [&](const QFileInfo& fd) { return fd.symLinkTarget() == target; });
}

// Counts how often the spied mediaStatusChanged signal reported EndOfMedia, one count per end of
// playback, so a repeat can be told from a single play.
qsizetype CountEnds(const QSignalSpy& statuses)
{
    return std::count_if(statuses.begin(), statuses.end(), [](const QList<QVariant>& args) {
        return args.at(0).value<QMediaPlayer::MediaStatus>() == QMediaPlayer::EndOfMedia;
    });
}

// Counts the windows shown while it lives.
class ShowWatcher : public QObject {
public:
    // Installed on the application, the filter sees events for every object; removing it in the
    // destructor keeps it from outliving the watcher.
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only top-level widgets count: a child widget being shown is not a new window.
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            ++shown;
        // Returning false lets every event go on to its target unchanged; the watcher only
        // observes.
        return false;
    }
};

}  // namespace

// Each test builds its own Fixture around a file in the temporary folder, drives the dialog
// through clicks, keys and drags, then waits on the real media player.
class MsgFrmTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_tone;       // 3 s
    QString m_shortTone;  // 0.5 s, for the end of playback
    QString m_silent;     // a header without samples
    QString m_english;    // no language file: the built-in English texts

public:
    // initMain runs before QTEST_MAIN creates the application, so the shared process setup happens
    // ahead of any Qt multimedia use.
    static void initMain() { SetUpMediaTestProcess(); }

private slots:
    void initTestCase()
    {
        // Unlike the no-sound test, this one needs a reachable output; without one every playback
        // test would only time out.
        QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(), "no audio output: start PulseAudio with its null sink");
        // The file is never written, so loading it leaves the built-in English texts; cleanup
        // reloads the same path.
        m_english = m_dir.filePath(QStringLiteral("none.ini"));
        LoadTexts(m_english);
        m_tone = m_dir.filePath(QStringLiteral("tone.wav"));
        m_shortTone = m_dir.filePath(QStringLiteral("short.wav"));
        m_silent = m_dir.filePath(QStringLiteral("silent.wav"));
        // ToneWav takes milliseconds, matching the field comments: 3000 gives the 3 s tone, 500
        // the half-second one and 0 a file with no samples.
        QVERIFY(WriteFile(m_tone, ToneWav(3000)));
        QVERIFY(WriteFile(m_shortTone, ToneWav(500)));
        QVERIFY(WriteFile(m_silent, ToneWav(0)));
        // 44 bytes is the canonical WAV header alone, which proves the silent file holds no sample
        // data.
        QCOMPARE(QFileInfo(m_silent).size(), 44);
    }
    // A test that switches the language leaves English behind, for the next test and its data.
    void cleanup() { LoadTexts(m_english); }

    // Expected texts with the English catalogue; the & mnemonic markers belong to the text, and
    // the time shows 3 s because every row uses the 3 s tone.
    void captions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << "labMsg"
                                 << "<B>Repaired.</B>";
        QTest::newRow("play") << "btnPlay"
                              << "Play (&P)";
        QTest::newRow("stop") << "btnStop"
                              << "Stop (&S)";
        QTest::newRow("repeat") << "chkRepeat"
                                << "Repeat (&R)";
        QTest::newRow("time") << "lblTime"
                              << "00:00:00 / 00:00:03";
        QTest::newRow("volume") << "labVolumePrompt"
                                << "Volume: 100%";
        QTest::newRow("hint") << "labUseSampleFilePrompt" << kestrune::SUseSampleFilePrompt;
        QTest::newRow("options") << "btnGoToOptions"
                                 << "Go to \"Options\" tab";
        QTest::newRow("close") << "btnClose"
                               << "&Close";
    }
    void captions()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        Fixture fx(m_tone);
        // Child finds the control by object name; reading the generic text property lets labels,
        // buttons and the check box share one test.
        QCOMPARE(Child<QWidget>(fx.form, control.toLatin1().constData())->property("text").toString(), text);
    }

    // Alone, the framework's dialog is titled "Information", leaves the message to its heirs and puts Close under the message.
    void frameworkDialogAlone()
    {
        // The message argument is given, but the base form must leave the label empty; null skins
        // are passed.
        mendo::TMendoMsgForm form(nullptr, nullptr, nullptr, QStringLiteral("<B>Not shown.</B>"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Information"));
        const auto* labMsg = Child<QLabel>(form, "labMsg");
        const auto* btnClose = Child<QPushButton>(form, "btnClose");
        QCOMPARE(labMsg->text(), QString());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Close sits exactly 16 pixels under the message label.
        QCOMPARE(btnClose->y(), labMsg->y() + labMsg->height() + 16);
        // Width is fixed at 637 and height is label plus button plus 80: a 20-pixel label and a
        // 30-pixel button give 130.
        QCOMPARE(form.size(), QSize(637, labMsg->height() + btnClose->height() + 80));
    }

    // Checked right after construction, without showing: the length is already known, so the
    // progress range runs from 0 to 3000 ms.
    void opensStoppedAtTheStartAtFullVolume()
    {
        Fixture fx(m_tone);
        QCOMPARE(fx.form.windowTitle(), QStringLiteral("Successful!"));
        QCOMPARE(fx.player->playbackState(), QMediaPlayer::StoppedState);
        QCOMPARE(fx.player->position(), 0);
        QVERIFY(!fx.btnStop->isEnabled());
        QVERIFY(fx.chkRepeat->isChecked());
        QCOMPARE(fx.trkProgress->minimum(), 0);
        QCOMPARE(fx.trkProgress->maximum(), 3000);
        QCOMPARE(fx.trkProgress->value(), 0);
        QCOMPARE(fx.trkVolume->minimum(), 0);
        QCOMPARE(fx.trkVolume->maximum(), 100);
        // The volume slider's 100 corresponds to output volume 1.0; volume_data shows the same
        // value-over-100 scale.
        QCOMPARE(fx.trkVolume->value(), 100);
        QCOMPARE(fx.output->volume(), 1.0f);
        // The icon label holds a 32 by 32 pixmap.
        QCOMPARE(Child<QLabel>(fx.form, "imgIcon")->pixmap().size(), QSize(32, 32));
    }

    void playMovesThePosition()
    {
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        Click(fx.btnPlay);
        // Waiting for more than 300 ms of movement proves playback really reached the sound
        // server, not just that the state changed.
        QTRY_VERIFY_WITH_TIMEOUT(fx.trkProgress->value() > 300, kStartTimeoutMs);
        QVERIFY(fx.IsPlaying());
        // While playing, the same button reads Pause and keeps the &P mnemonic.
        QCOMPARE(fx.btnPlay->text(), QStringLiteral("Pause (&P)"));
        QVERIFY(fx.btnStop->isEnabled());
        // Only the total is checked, since the elapsed part depends on timing.
        QVERIFY(fx.lblTime->text().endsWith(QStringLiteral(" / 00:00:03")));
    }

    // The output's picture sits between the message and the player: the shared drawing, one lane per
    // channel, with the play position's line moving as it plays.
    void waveformShowsTheOutputAndThePlayPosition()
    {
        Fixture fx(m_tone);
        auto* view = Child<kestrune::TWaveformView>(fx.form, "imgWaveform");
        const auto waveform = kestrune::ReadWavFileWaveform(m_tone.toStdString(), kestrune::kWaveformWidth);
        QVERIFY(waveform);
        // The view must hold exactly what the shared drawing routine makes for this file: one byte
        // per pixel, 600 wide, 48 rows per lane.
        const std::vector<std::uint8_t> pixels = kestrune::DrawWaveform(*waveform, kestrune::kWaveformLaneHeight);
        const QImage& picture = view->Picture();
        QCOMPARE(picture.size(), QSize(600, 48 * static_cast<int>(waveform->lanes.size())));
        // Compared row by row so that a failure names the first row that differs.
        for (int y = 0; y < picture.height(); ++y)
            QVERIFY2(std::equal(pixels.begin() + y * 600, pixels.begin() + (y + 1) * 600, picture.constScanLine(y)),
                     qPrintable(QString::number(y)));
        // Guards against an all-background picture, which would match trivially.
        QVERIFY(std::count(pixels.begin(), pixels.end(), kestrune::kInkAudio) > 0);

        QVERIFY(fx.Show());
        QVERIFY(view->isVisible());
        // In form coordinates the view lies below the message and above the player controls.
        QVERIFY(fx.PlaceInForm(fx.labMsg) + fx.labMsg->height() <= fx.PlaceInForm(view));
        QVERIFY(fx.PlaceInForm(view) + view->height() < fx.PlaceInForm(fx.btnPlay));
        // Before playing, the position line sits at the left edge.
        QCOMPARE(view->PlayPositionX(), 0);
        Click(fx.btnPlay);
        // PlayPosition rising past 0.1, then a nonzero X, shows the line follows the player.
        QTRY_VERIFY_WITH_TIMEOUT(view->PlayPosition() > 0.1, kStartTimeoutMs);
        QVERIFY(view->PlayPositionX() > 0);
    }

    // The timer moves the thumb with its signals held back, so nothing that listens to it seeks.
    void followingThePlayerSendsNoChange()
    {
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        // The spy counts valueChanged on the progress slider; zero after the thumb passes 500
        // means the following never feeds back into a seek.
        QSignalSpy changes(fx.trkProgress, &QSlider::valueChanged);
        Click(fx.btnPlay);
        QTRY_VERIFY_WITH_TIMEOUT(fx.trkProgress->value() > 500, kStartTimeoutMs);
        QCOMPARE(changes.count(), 0);
    }

    void pauseHoldsThePosition()
    {
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        Click(fx.btnPlay);
        // Uses the player's own position rather than the slider, so pause is tested against the
        // backend.
        QTRY_VERIFY_WITH_TIMEOUT(fx.player->position() > 300, kStartTimeoutMs);
        Click(fx.btnPlay);
        // The player pauses at once, but the caption may change later, hence QTRY.
        QCOMPARE(fx.player->playbackState(), QMediaPlayer::PausedState);
        QTRY_COMPARE(fx.btnPlay->text(), QStringLiteral("Play (&P)"));
        QVERIFY(!fx.btnStop->isEnabled());
        const qint64 held = fx.player->position();
        // Half a second without movement proves the position is held; the slider must show the
        // very same millisecond.
        QTest::qWait(500);
        QCOMPARE(fx.player->position(), held);
        QCOMPARE(fx.trkProgress->value(), held);
    }

    void seekWithoutPlaying_data()
    {
        QTest::addColumn<bool>("pauseFirst");
        QTest::newRow("paused") << true;
        QTest::newRow("stopped") << false;
    }
    // Seeks after pausing and before ever playing; either way the drag must keep the state it
    // found.
    void seekWithoutPlaying()
    {
        QFETCH(bool, pauseFirst);
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        if (pauseFirst) {
            Click(fx.btnPlay);
            QTRY_VERIFY_WITH_TIMEOUT(fx.player->position() > 300, kStartTimeoutMs);
            Click(fx.btnPlay);
        }
        const QMediaPlayer::PlaybackState before = fx.player->playbackState();
        // DragTo moves the thumb to 2000 ms, and the player must land exactly there.
        DragTo(fx.trkProgress, 2000);
        QTRY_COMPARE(fx.player->position(), 2000);
        // Waiting half a second shows the seek did not start playback.
        QTest::qWait(500);
        QCOMPARE(fx.player->playbackState(), before);
        QCOMPARE(fx.player->position(), 2000);
        QCOMPARE(fx.trkProgress->value(), 2000);
        // 2000 ms shows as 00:00:02 against the 3 s total.
        QCOMPARE(fx.lblTime->text(), QStringLiteral("00:00:02 / 00:00:03"));
    }

    void seekWhilePlayingPlaysOnFromThere()
    {
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        Click(fx.btnPlay);
        QTRY_VERIFY_WITH_TIMEOUT(fx.player->position() > 300, kStartTimeoutMs);
        // Ensures the drag really jumps forward, instead of meeting playback already past 2 s.
        QVERIFY(fx.player->position() < 1500);
        DragTo(fx.trkProgress, 2000);
        QVERIFY(fx.IsPlaying());
        // Read straight after the drag, so the player must already report the new position.
        QVERIFY(fx.player->position() >= 2000);
        // Over 2200 on the slider proves playback goes on from the new place.
        QTRY_VERIFY_WITH_TIMEOUT(fx.trkProgress->value() > 2200, kStartTimeoutMs);
        QVERIFY(fx.IsPlaying());
    }

    void seekBackNearTheEndPlaysOn_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("to the start") << 0;
        QTest::newRow("a second back") << 1700;
    }
    // In the last half second the backend has already read the file to its end; a seek from there still plays on to the end.
    void seekBackNearTheEndPlaysOn()
    {
        QFETCH(int, target);
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        Click(fx.chkRepeat);  // reaching the end is the proof, so it must not start again
        QSignalSpy statuses(fx.player, &QMediaPlayer::mediaStatusChanged);
        bool seeked = false;
        // Once playback passes 2.7 s, in the last 0.3 s of the 3 s tone, the seek is made from
        // inside positionChanged; the flag keeps it to a single seek.
        connect(fx.player, &QMediaPlayer::positionChanged, &fx.form, [&](qint64 position) {
            if (!seeked && position >= 2700) {
                seeked = true;
                DragTo(fx.trkProgress, target);
            }
        });
        Click(fx.btnPlay);
        QTRY_VERIFY_WITH_TIMEOUT(seeked, kEndTimeoutMs);
        // No end was reported before the seek, so the seek came in time.
        QCOMPARE(CountEnds(statuses), 0);
        // Playing half a second past the target proves playback resumed from there.
        QTRY_VERIFY_WITH_TIMEOUT(fx.trkProgress->value() > target + 500, kStartTimeoutMs);
        QVERIFY(fx.IsPlaying());
        // Exactly one end follows, as repeat is off.
        QTRY_COMPARE_WITH_TIMEOUT(CountEnds(statuses), 1, kEndTimeoutMs);
    }

    void stopReturnsToTheStart()
    {
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        Click(fx.btnPlay);
        QTRY_VERIFY_WITH_TIMEOUT(fx.trkProgress->value() > 300, kStartTimeoutMs);
        // Stop being enabled can trail the start of playback, so it is awaited.
        QTRY_VERIFY(fx.btnStop->isEnabled());
        Click(fx.btnStop);
        QCOMPARE(fx.player->playbackState(), QMediaPlayer::StoppedState);
        QCOMPARE(fx.player->position(), 0);
        // The slider catches up after the player, hence QTRY.
        QTRY_COMPARE(fx.trkProgress->value(), 0);
        QTRY_VERIFY(!fx.btnStop->isEnabled());
        QCOMPARE(fx.btnPlay->text(), QStringLiteral("Play (&P)"));
        QCOMPARE(fx.lblTime->text(), QStringLiteral("00:00:00 / 00:00:03"));
    }

    void volume_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<float>("level");
        // Home goes to the slider's minimum, PageDown drops a page of 10 from 100 to 90, Left one
        // step to 99; the output level is the slider value over 100.
        QTest::newRow("silent") << int(Qt::Key_Home) << "Volume: 0%" << 0.0f;
        QTest::newRow("a page down") << int(Qt::Key_PageDown) << "Volume: 90%" << 0.9f;
        QTest::newRow("a step down") << int(Qt::Key_Left) << "Volume: 99%" << 0.99f;
    }
    void volume()
    {
        QFETCH(int, key);
        QFETCH(QString, label);
        QFETCH(float, level);
        Fixture fx(m_tone);
        QVERIFY(fx.Show());
        // The key goes straight to the slider, so focus does not matter.
        QTest::keyClick(fx.trkVolume, Qt::Key(key));
        QCOMPARE(fx.labVolumePrompt->text(), label);
        QCOMPARE(fx.output->volume(), level);
    }

    void repeatPlaysAgainAfterTheEnd()
    {
        Fixture fx(m_shortTone);
        QVERIFY(fx.Show());
        QSignalSpy statuses(fx.player, &QMediaPlayer::mediaStatusChanged);
        Click(fx.btnPlay);
        // Two ends prove playback began again after the first; the timeout is doubled to cover
        // both plays.
        QTRY_VERIFY_WITH_TIMEOUT(CountEnds(statuses) >= 2, 2 * kEndTimeoutMs);
    }

    void withoutRepeatPlaybackStopsAtTheEnd()
    {
        Fixture fx(m_shortTone);
        QVERIFY(fx.Show());
        // The click turns repeat off from its default of on.
        Click(fx.chkRepeat);
        QVERIFY(!fx.chkRepeat->isChecked());
        QSignalSpy statuses(fx.player, &QMediaPlayer::mediaStatusChanged);
        Click(fx.btnPlay);
        QTRY_COMPARE_WITH_TIMEOUT(CountEnds(statuses), 1, kEndTimeoutMs);
        // A further second with no new end shows playback did not restart.
        QTest::qWait(1000);
        QCOMPARE(CountEnds(statuses), 1);
        QCOMPARE(fx.player->playbackState(), QMediaPlayer::StoppedState);
        QCOMPARE(fx.btnPlay->text(), QStringLiteral("Play (&P)"));
        // Stopped at the end, the thumb rests at the maximum rather than going back to 0.
        QCOMPARE(fx.trkProgress->value(), fx.trkProgress->maximum());
    }

    void playAtTheEndStartsAgain_data()
    {
        QTest::addColumn<bool>("playToTheEnd");
        QTest::newRow("after playing to the end") << true;
        QTest::newRow("thumb moved to the end") << false;
    }
    // Play pressed at the end, whether reached by playing or by dragging, must start over instead
    // of ending again at once.
    void playAtTheEndStartsAgain()
    {
        QFETCH(bool, playToTheEnd);
        Fixture fx(m_shortTone);
        QVERIFY(fx.Show());
        Click(fx.chkRepeat);
        if (playToTheEnd) {
            Click(fx.btnPlay);
            QTRY_COMPARE_WITH_TIMEOUT(fx.player->mediaStatus(), QMediaPlayer::EndOfMedia, kEndTimeoutMs);
        } else {
            DragTo(fx.trkProgress, fx.trkProgress->maximum());
            // The short tone ends at 500 ms.
            QTRY_COMPARE(fx.player->position(), 500);
        }
        Click(fx.btnPlay);
        QVERIFY(fx.IsPlaying());
        // Under 250 ms, in the first half of the 500 ms tone, so playback restarted rather than
        // staying at the end.
        QVERIFY(fx.player->position() < 250);
    }

    void emptyAudioShowsZeroLength()
    {
        Fixture fx(m_silent);
        QVERIFY(fx.Show());
        // A file with no samples gives a progress range of 0 to 0.
        QCOMPARE(fx.trkProgress->maximum(), 0);
        // The label may change only once the player reports the length, hence QTRY.
        QTRY_COMPARE(fx.lblTime->text(), QStringLiteral("00:00:00 / 00:00:00"));
    }

    // Nothing plays, so there is nothing to repeat; repeating would end again at once, over and over.
    void emptyAudioIsNotRepeated()
    {
        Fixture fx(m_silent);
        QVERIFY(fx.Show());
        QVERIFY(fx.chkRepeat->isChecked());
        QSignalSpy statuses(fx.player, &QMediaPlayer::mediaStatusChanged);
        Click(fx.btnPlay);
        // Repeat is on, yet after the single end no second end follows within half a second.
        QTRY_COMPARE_WITH_TIMEOUT(CountEnds(statuses), 1, kEndTimeoutMs);
        QTest::qWait(500);
        QCOMPARE(CountEnds(statuses), 1);
    }

    // Before anyone presses Play, the message says when the output sounds like noise or is almost all silence.
    void verdictOnTheOutput_data()
    {
        QTest::addColumn<QByteArray>("wav");
        QTest::addColumn<QString>("added");
        const QByteArray tone = ToneWav(1000);
        QByteArray noise = tone;
        QByteArray silence = tone;
        QRandomGenerator random(7);
        // Bytes after the 44-byte header become seeded random bytes for noise or zeros for
        // silence, so the header stays valid; the fixed seed gives the same noise on every run.
        for (qsizetype i = 44; i < tone.size(); ++i) {
            noise[i] = static_cast<char>(random.bounded(256));
            silence[i] = 0;
        }
        QTest::newRow("audio") << tone << QString();
        QTest::newRow("noise") << noise << QStringLiteral("<BR><BR>") + kestrune::SOutputSoundsLikeNoise;
        QTest::newRow("silence") << silence << QStringLiteral("<BR><BR>") + kestrune::SOutputAlmostSilent;
        // A file without samples gets no verdict, rather than counting as silence.
        QTest::newRow("no samples to judge") << ToneWav(0) << QString();
    }
    void verdictOnTheOutput()
    {
        QFETCH(QByteArray, wav);
        QFETCH(QString, added);
        const QString path = m_dir.filePath(QStringLiteral("verdict.wav"));
        QVERIFY(WriteFile(path, wav));
        Fixture fx(path);
        // A verdict is appended after two line breaks; clean audio adds nothing.
        QCOMPARE(Child<QLabel>(fx.form, "labMsg")->text(), QStringLiteral("<B>Repaired.</B>") + added);
    }

    void results_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        // Each way out gives its own result code; an empty button name means Escape, which must
        // give the same result as Close.
        QTest::newRow("Go to Options") << "btnGoToOptions" << TMsgForm::mrRetry;
        QTest::newRow("Close") << "btnClose" << TMsgForm::mrCancel;
        QTest::newRow("Escape") << QString() << TMsgForm::mrCancel;
    }
    void results()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        Fixture fx(m_tone);
        // exec() blocks in its own event loop, so the click is queued with a zero timer and runs
        // once that loop is turning.
        QTimer::singleShot(0, &fx.form, [&] {
            if (button.isEmpty())
                QTest::keyClick(&fx.form, Qt::Key_Escape);
            else
                Click(Child<QPushButton>(fx.form, button.toLatin1().constData()));
        });
        QCOMPARE(fx.form.exec(), result);
        // Closing by any of these ways also hides the dialog.
        QVERIFY(!fx.form.isVisible());
    }

    void unplayableFileRaises_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        // Three files the player cannot open: none at all, zero bytes, and text made long by
        // repeating it 40 times.
        QTest::newRow("missing") << "missing.wav" << false << QByteArray();
        QTest::newRow("empty") << "empty.wav" << true << QByteArray();
        QTest::newRow("text") << "notes.wav" << true << QByteArray("This is not audio, only a note about a recording.\n").repeated(40);
    }
    // The error is the catalogue's text in the user's language, naming the file, with the media system's reason.
    void unplayableFileRaises()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(name);
        if (exists)
            QVERIFY(WriteFile(path, content));
        const QString language = m_dir.filePath(QStringLiteral("kestrune_DEU.ini"));
        // A catalogue holding only this text, so the error must come from the loaded language and
        // not from the built-in English.
        QVERIFY(WriteFile(language, "[PlayMsgForm]\nSMediaOpenError=Wiedergabe von '%s' unmöglich: %s\n"));
        LoadTexts(language);
        // Counts windows from here on, to prove no dialog appears before the failure.
        ShowWatcher windows;
        QString message;
        try {
            // The constructor must throw for a file that cannot be opened; reaching the next line
            // fails the test.
            const TMsgForm form(nullptr, nullptr, nullptr, QStringLiteral("<B>Repaired.</B>"), QString(), path);
            QFAIL("the dialog was created");
        } catch (const kestrune::MediaOpenError& error) {
            message = QString::fromUtf8(error.what());
        }
        // Formatting with an empty reason gives the prefix the message must start with; the longer
        // length proves a reason follows.
        const QString withoutReason = mendo::FormatText(kestrune::SMediaOpenError, {path, QString()});
        QVERIFY2(message.startsWith(withoutReason) && message.size() > withoutReason.size(), qPrintable(message));
        QCOMPARE(windows.shown, 0);
    }

    void formatPlayTime_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // Time is cut to whole seconds, not rounded: 999 ms is still zero, and 3599999 ms is
        // 00:59:59.
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("under a second") << qint64(999) << "00:00:00";
        QTest::newRow("a minute and a second") << qint64(61000) << "00:01:01";
        QTest::newRow("just under an hour") << qint64(3599999) << "00:59:59";
        QTest::newRow("an hour") << qint64(3600000) << "01:00:00";
        // Hours neither wrap nor stop at two digits: 360000000 ms is 100 hours.
        QTest::newRow("a hundred hours") << qint64(360000000) << "100:00:00";
    }
    void formatPlayTime()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(TMsgForm::FormatPlayTime(ms), text);
    }

    void layout_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("short message") << "<B>Repaired.</B>";
        // Twelve repetitions give a message that wraps over several lines.
        QTest::newRow("long message") << QStringLiteral("WAV file '/music/a recording.wav' have been repaired successfully! ").repeated(12);
    }
    // Nothing overlaps or falls outside; Close sits 50 pixels under the hint and 60 above the bottom.
    void layout()
    {
        QFETCH(QString, message);
        Fixture fx(m_tone, message);
        QVERIFY(fx.Show());
        QCOMPARE(fx.form.width(), 637);
        // The label gets at least the height its text needs at its width, so wrapped lines are not
        // cut off.
        QVERIFY(fx.labMsg->height() >= fx.labMsg->heightForWidth(fx.labMsg->width()));
        QVERIFY(fx.PlaceInForm(fx.labMsg) + fx.labMsg->height() < fx.PlaceInForm(fx.btnPlay));
        // Play sits at least 102 pixels from the top whatever the message length.
        QVERIFY(fx.PlaceInForm(fx.btnPlay) >= 102);
        const int hintBottom = fx.PlaceInForm(fx.labUseSampleFilePrompt) + fx.labUseSampleFilePrompt->height();
        QCOMPARE(fx.PlaceInForm(fx.btnClose), hintBottom + 50);
        QCOMPARE(fx.form.height(), fx.PlaceInForm(fx.btnClose) + fx.btnClose->height() + 60);
        // Every child widget, mapped into form coordinates, must lie inside the form.
        for (const QWidget* control : fx.form.findChildren<QWidget*>()) {
            const QRect place(control->mapTo(&fx.form, QPoint(0, 0)), control->size());
            QVERIFY2(fx.form.rect().contains(place), qPrintable(control->objectName()));
        }
    }

    void links_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opens");
        // Only http and https addresses open, in any letter case; a plain path, file, javascript
        // and mailto addresses are refused.
        QTest::newRow("web address in the message") << "labMsg"
                                                    << "https://www.kestrune.com/support" << true;
        QTest::newRow("web address in the hint") << "labUseSampleFilePrompt"
                                                 << "http://www.kestrune.com/sample" << true;
        QTest::newRow("scheme in capitals") << "labMsg"
                                            << "HTTPS://www.kestrune.com/support" << true;
        QTest::newRow("path") << "labMsg"
                              << "/music/fixed take.wav" << false;
        QTest::newRow("file") << "labUseSampleFilePrompt"
                              << "file:///usr/bin/xterm" << false;
        QTest::newRow("script") << "labMsg"
                                << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "labMsg"
                              << "mailto:support@kestrune.com" << false;
    }
    // Links open web pages and nothing else: not a file, not a program, not a script.
    void links()
    {
        QFETCH(QString, label);
        QFETCH(QString, href);
        QFETCH(bool, opens);
        Fixture fx(m_tone);
        UrlRecorder desktop;
        // Emitting linkActivated stands for a click on the link without finding its text on
        // screen.
        emit Child<QLabel>(fx.form, label.toLatin1().constData())->linkActivated(href);
        // opened collects the URLs passed on to be opened, and must hold either this link alone or
        // nothing.
        QCOMPARE(desktop.opened, opens ? QList<QUrl>{QUrl(href)} : QList<QUrl>{});
    }

    void sourceNameShowsAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        // Names that look like tags, entities or markup, and a double blank that HTML would fold
        // into one.
        QTest::newRow("bold tag") << "<b>x.wav";
        QTest::newRow("link tag") << "<a href=\"https:x\">x.wav";
        QTest::newRow("ampersand") << "a&b.wav";
        QTest::newRow("entity") << "a &amp; b.wav";
        QTest::newRow("line break tag") << "a<BR>b.wav";
        QTest::newRow("two blanks") << "take  2.wav";
    }
    // The message is rich text; nothing in the source's name is read as markup, and its blanks stay.
    void sourceNameShowsAsWritten()
    {
        QFETCH(QString, name);
        // The name reaches the dialog through SuccessMessage, the same way as a caller's path.
        Fixture fx(m_tone, TMsgForm::SuccessMessage(QStringLiteral("/music/") + name));
        QTextDocument shown;
        shown.setHtml(fx.labMsg->text());
        // Rendering the label's HTML and taking its plain text must give the plainly formatted
        // sentence, so the name must be escaped and its blanks kept.
        QCOMPARE(shown.toPlainText(), mendo::FormatText(mendo::SRepairSuccess, {name}));
    }

    void helpKeyOpensTheHelpFile()
    {
        const QString helpFile = QStringLiteral("/opt/kestrune/Help/kestrune_ENU.html");
        // The help path is set as an application property before the dialog is built, and it is
        // cleared after F1, before the check, so a failure does not leave it for later tests.
        qApp->setProperty("helpFile", helpFile);
        Fixture fx(m_tone);
        UrlRecorder desktop;
        QVERIFY(fx.Show());
        fx.form.activateWindow();
        // F1 goes to the active window, so the test waits until the form is active.
        QVERIFY(QTest::qWaitForWindowActive(&fx.form));
        QTest::keyClick(&fx.form, Qt::Key_F1);
        qApp->setProperty("helpFile", QVariant());
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(helpFile)});
    }

    void formSkinStylesTheDialog_data()
    {
        QTest::addColumn<QString>("formSkin");
        QTest::addColumn<QString>("ctrlSkin");
        QTest::addColumn<QString>("styleSheet");
        // A form skin becomes the dialog's style sheet; with only a control skin the dialog's own
        // style sheet stays empty.
        QTest::newRow("form skin") << "QDialog { color: navy; }"
                                   << "QPushButton { color: red; }"
                                   << "QDialog { color: navy; }";
        QTest::newRow("control skin only") << ""
                                           << "QPushButton { color: red; }"
                                           << "";
    }
    void formSkinStylesTheDialog()
    {
        QFETCH(QString, formSkin);
        QFETCH(QString, ctrlSkin);
        QFETCH(QString, styleSheet);
        // Only the first field, the style text, varies between rows.
        const mendo::SkinData form{formSkin, {}, -1, nullptr};
        const mendo::SkinData ctrl{ctrlSkin, {}, -1, nullptr};
        // Never shown: the style sheet must already be set by construction.
        const TMsgForm dialog(nullptr, &form, &ctrl, QString(), QString(), m_tone);
        QCOMPARE(dialog.styleSheet(), styleSheet);
    }

    // The caller deletes the file right after the dialog, so the player must have let go of it.
    void destroyingTheDialogReleasesTheFile()
    {
        // Held in a unique_ptr so the fixture can be destroyed mid-test and the file checked right
        // after.
        auto fx = std::make_unique<Fixture>(m_tone);
        QVERIFY(fx->Show());
        Click(fx->btnPlay);
        QTRY_VERIFY_WITH_TIMEOUT(fx->player->position() > 300, kStartTimeoutMs);
        // First confirms the file is open while playing; otherwise the later check would prove
        // nothing.
        QVERIFY(IsOpenHere(m_tone));
        fx.reset();
        // Checked straight after destruction with no turn of the event loop between, so the
        // release must happen during destruction.
        QVERIFY(!IsOpenHere(m_tone));
    }
};

// QTEST_MAIN calls initMain, creates the application and runs each private slot, with every _data
// slot feeding rows to its test.
QTEST_MAIN(MsgFrmTest)
#include "MsgFrmTest.moc"
