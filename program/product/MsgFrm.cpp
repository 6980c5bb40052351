// The result dialog of a successful repair: the message, a player for the repaired audio, and the way to the Options tab.
#include "MsgFrm.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>

#include "AudioVerdict.h"
#include "MendoUtils.h"
#include "SpecStrings.h"
#include "WaveformView.h"
#include "controls/NamedWidget.h"

namespace kestrune {
namespace {

constexpr int kClientWidth = 637;
constexpr int kMessageWidth = 300;
constexpr int kPromptWidth = 380;
constexpr int kTrackBarWidth = 590;
constexpr int kLabelWidth = 200;
constexpr int kRightEdge = 21 + kTrackBarWidth;  // the track bars, the time and the Options button end here
constexpr int kPlayerTop = 102;                  // the Play row; every player control is placed relative to it
constexpr int kMessageToPlayer = 16;
constexpr int kWaveformMaxHeight = 192;  // four lanes at full height; more channels share it
constexpr int kPromptToClose = 50;
constexpr int kBottomMargin = 60;
// The backend itself is loaded ahead (PreloadMediaBackend); opening a file can still take long on a busy machine, and
// giving up turns a successful repair into an error.
constexpr int kOpenTimeoutMs = 30000;
constexpr int kUpdateIntervalMs = 100;
constexpr int kProgressStepMs = 1000;
constexpr int kProgressPageMs = 5000;
constexpr int kVolumePage = 10;

// Creates a control of the player panel from its place in the window.
template <typename Control> Control* NewControl(QWidget* panel, const char* name, const QRect& place)
{
    auto* control = mendo::MakeNamed<Control>(name, panel);
    control->setGeometry(place.translated(0, -kPlayerTop));
    return control;
}

QSlider* NewTrackBar(QWidget* panel, const char* name, int top, int singleStep, int pageStep)
{
    auto* trackBar = NewControl<QSlider>(panel, name, QRect(21, top, kTrackBarWidth, 20));
    trackBar->setOrientation(Qt::Horizontal);
    trackBar->setSingleStep(singleStep);
    // A click on the track steps by a page instead of jumping the thumb to the click.
    trackBar->setPageStep(pageStep);
    return trackBar;
}

// A label for the program's small HTML texts (bold, line breaks, colours, links); its height follows the text on showing.
QLabel* NewHtmlLabel(QWidget* panel, const char* name, const QRect& place)
{
    auto* label = NewControl<QLabel>(panel, name, place);
    label->setFixedWidth(place.width());
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

// With no audio output (no sound server reachable) the FFmpeg backend's audio thread writes into a sink that never opened
// and takes the program down, so such a player gets no audio output and cannot be started.
bool HasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

// Plain text for a rich-text label, shown exactly as written: no markup, no entities, every blank kept.
QString AsWritten(const QString& text)
{
    return QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(text.toHtmlEscaped());
}

int Bottom(const QWidget* control)
{
    return control->y() + control->height();
}

// Slider values are int; longer files than that show a full bar at the end.
int ToSliderValue(qint64 ms)
{
    return static_cast<int>(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

// At the end the backend may still report a late position from its audio output; stopped at the end is at the end.
qint64 PlayedPosition(const QMediaPlayer& player)
{
    return player.mediaStatus() == QMediaPlayer::EndOfMedia ? player.duration() : player.position();
}

bool IsPlaying(const QMediaPlayer& player)
{
    return player.playbackState() == QMediaPlayer::PlayingState;
}

// Playing from the end starts again at the beginning.
void PlayRewound(QMediaPlayer& player)
{
    if (PlayedPosition(player) >= player.duration())
        player.setPosition(0);
    player.play();
}

// The backend may report a failed open as an error while its status still moves on to loaded.
bool HasSettled(const QMediaPlayer& player)
{
    return player.error() != QMediaPlayer::NoError || player.mediaStatus() != QMediaPlayer::LoadingMedia;
}

bool IsPlayable(const QMediaPlayer& player)
{
    const QMediaPlayer::MediaStatus status = player.mediaStatus();
    return player.error() == QMediaPlayer::NoError && status != QMediaPlayer::LoadingMedia && status != QMediaPlayer::InvalidMedia;
}

QString OpenErrorText(const QMediaPlayer& player, const QString& fileName)
{
    QString reason = player.errorString();
    if (reason.isEmpty())
        reason = player.mediaStatus() == QMediaPlayer::LoadingMedia ? SMediaNoAnswerReason : SNoPlayableAudioReason;
    return mendo::FormatText(SMediaOpenError, {QDir::toNativeSeparators(fileName), reason});
}

// Opens the file and waits until the player has loaded it or given up; the dialog must not exist without it.
void OpenMedia(QMediaPlayer& player, const QString& fileName)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, &QEventLoop::quit);
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    player.setSource(QUrl::fromLocalFile(fileName));
    deadline.start(kOpenTimeoutMs);
    while (!HasSettled(player) && deadline.isActive())
        loop.exec();
    if (!IsPlayable(player))
        throw MediaOpenError(OpenErrorText(player, fileName).toStdString());
}

// What the verdict on the output adds to the message: a line when it sounds like noise or is almost all
// silence, before anyone presses Play; nothing for audio, or for a file it cannot judge.
QString VerdictLine(const QString& fileName)
{
    const std::optional<AudioVerdict> verdict = JudgeWavFile(fileName.toStdString());
    if (!verdict || verdict->soundsLikeAudio)
        return {};
    return QStringLiteral("<BR><BR>") + (verdict->almostSilent ? SOutputAlmostSilent : SOutputSoundsLikeNoise).toHtmlEscaped();
}

}  // namespace

TMsgForm::TMsgForm(QWidget* owner, const mendo::SkinData* formSkinData, const mendo::SkinData* ctrlSkinData, const QString& message,
                   const QString& /*srcFileName*/, const QString& tempFileName)
    : TMendoMsgForm(owner, formSkinData, ctrlSkinData, message), MediaPlayer(new QMediaPlayer(this)), m_audioOutput(new QAudioOutput(this))
{
    setWindowTitle(SRepairSuccessTitle);
    labMsg->setText(message + VerdictLine(tempFileName));
    labMsg->move(71, 14);
    labMsg->setFixedWidth(kMessageWidth);
    imgIcon->move(21, 25);

    imgWaveform = new TWaveformView(tempFileName, this);
    imgWaveform->setObjectName(QStringLiteral("imgWaveform"));
    imgWaveform->setVisible(!imgWaveform->Picture().isNull());

    auto* panel = mendo::MakeNamed<QWidget>("pnlPlayer", this);
    btnPlay = NewControl<QPushButton>(panel, "btnPlay", QRect(21, 102, 132, 30));
    btnStop = NewControl<QPushButton>(panel, "btnStop", QRect(181, 102, 132, 30));
    chkRepeat = NewControl<QCheckBox>(panel, "chkRepeat", QRect(355, 108, 0, 20));
    lblTime = NewControl<QLabel>(panel, "lblTime", QRect(kRightEdge - kLabelWidth, 137, kLabelWidth, 20));
    trkProgress = NewTrackBar(panel, "trkProgress", 161, kProgressStepMs, kProgressPageMs);
    labNoAudioOutput = NewControl<QLabel>(panel, "labNoAudioOutput", QRect(21, 137, kPromptWidth, 20));
    labVolumePrompt = NewControl<QLabel>(panel, "labVolumePrompt", QRect(21, 219, kLabelWidth, 20));
    trkVolume = NewTrackBar(panel, "trkVolume", 246, 1, kVolumePage);
    labUseSampleFilePrompt = NewHtmlLabel(panel, "labUseSampleFilePrompt", QRect(21, 303, kPromptWidth, 0));
    btnGoToOptions = NewControl<QPushButton>(panel, "btnGoToOptions", QRect(432, 319, 179, 30));

    btnStop->setText(SStopPlayCaption);
    chkRepeat->setText(SRepatPlayCaption);
    chkRepeat->setChecked(true);
    chkRepeat->adjustSize();
    lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labNoAudioOutput->setText(SNoAudioOutputPrompt);
    labUseSampleFilePrompt->setText(SUseSampleFilePrompt);
    btnGoToOptions->setText(SGoToOptionsCaption);

    const bool canPlay = HasAudioOutput();
    if (canPlay)
        MediaPlayer->setAudioOutput(m_audioOutput);
    for (QWidget* control : std::initializer_list<QWidget*>{btnPlay, chkRepeat, trkProgress, trkVolume})
        control->setEnabled(canPlay);
    labNoAudioOutput->setVisible(!canPlay);
    OpenMedia(*MediaPlayer, tempFileName);
    // Queued, like a notification: a repeat starts once the player has finished reporting the end, not inside that report.
    connect(MediaPlayer, &QMediaPlayer::mediaStatusChanged, this, &TMsgForm::MediaPlayerNotify, Qt::QueuedConnection);

    trkProgress->setRange(0, ToSliderValue(MediaPlayer->duration()));
    trkVolume->setRange(0, 100);
    trkVolume->setValue(100);
    SetVolume(100);

    connect(labUseSampleFilePrompt, &QLabel::linkActivated, this, &TMsgForm::labMsgLinkClick);
    connect(btnPlay, &QPushButton::clicked, this, &TMsgForm::btnPlayClick);
    connect(btnStop, &QPushButton::clicked, this, &TMsgForm::btnStopClick);
    connect(trkProgress, &QSlider::valueChanged, this, &TMsgForm::trkProgressChange);
    connect(trkVolume, &QSlider::valueChanged, this, &TMsgForm::trkVolumeChange);
    connect(btnGoToOptions, &QPushButton::clicked, this, [this] { done(mrRetry); });

    tmrUpdateControls = new QTimer(this);
    tmrUpdateControls->setInterval(kUpdateIntervalMs);
    connect(tmrUpdateControls, &QTimer::timeout, this, &TMsgForm::tmrUpdateControlsTimer);
    tmrUpdateControls->start();
    tmrUpdateControlsTimer();  // the first paint already shows the stopped player
}

TMsgForm::~TMsgForm()
{
    // The caller deletes the file as soon as the dialog is gone.
    MediaPlayer->stop();
    MediaPlayer->setSource(QUrl());
}

QString TMsgForm::SuccessMessage(const QString& srcFileName)
{
    return mendo::FormatText(mendo::SRepairSuccess, {AsWritten(QFileInfo(srcFileName).fileName())});
}

QString TMsgForm::FormatPlayTime(qint64 ms)
{
    return QString::asprintf("%.2lld:%.2lld:%.2lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
}

void TMsgForm::showEvent(QShowEvent* event)
{
    TMendoMsgForm::showEvent(event);
    labUseSampleFilePrompt->resize(kPromptWidth, labUseSampleFilePrompt->heightForWidth(kPromptWidth));
    QWidget* panel = btnPlay->parentWidget();
    // A long message pushes the player down instead of running under it.
    int panelTop = std::max(kPlayerTop, Bottom(labMsg) + kMessageToPlayer);
    if (!imgWaveform->Picture().isNull()) {
        // The picture over the player's width, its lanes at their own height up to a limit.
        const int height = std::min(imgWaveform->Picture().height(), kWaveformMaxHeight);
        imgWaveform->setGeometry(21, panelTop, kRightEdge - 21, height);
        panelTop += height + kMessageToPlayer;
    }
    panel->setGeometry(0, panelTop, kClientWidth, std::max(Bottom(labUseSampleFilePrompt), Bottom(btnGoToOptions)));
    btnClose->move(btnClose->x(), panelTop + Bottom(labUseSampleFilePrompt) + kPromptToClose);
    setFixedHeight(Bottom(btnClose) + kBottomMargin);
    // The base centred the window at the height it had before the player was laid out.
    if (!event->spontaneous())
        adjustPosition(parentWidget());
}

void TMsgForm::btnPlayClick()
{
    if (IsPlaying(*MediaPlayer))
        MediaPlayer->pause();
    else
        PlayRewound(*MediaPlayer);
}

void TMsgForm::btnStopClick()
{
    MediaPlayer->stop();
    MediaPlayer->setPosition(0);
}

void TMsgForm::trkProgressChange(int position)
{
    const bool wasPlaying = IsPlaying(*MediaPlayer);
    // The FFmpeg backend reads ahead; once its reader has reached the end of the file (the last half second or so), a seek
    // during playback leaves that reader stopped and playback frozen, and only resuming from a pause starts it again.
    if (wasPlaying)
        MediaPlayer->pause();
    MediaPlayer->setPosition(position);
    if (wasPlaying)
        MediaPlayer->play();
}

void TMsgForm::trkVolumeChange(int percent)
{
    SetVolume(percent);
}

void TMsgForm::tmrUpdateControlsTimer()
{
    const bool playing = IsPlaying(*MediaPlayer);
    const qint64 position = PlayedPosition(*MediaPlayer);
    btnPlay->setText(playing ? SPausePlayCaption : SPlayCaption);
    btnStop->setEnabled(playing);
    {
        // Following the player is not a move by the user: it must not seek.
        const QSignalBlocker following(trkProgress);
        trkProgress->setValue(ToSliderValue(position));
    }
    lblTime->setText(FormatPlayTime(position) + QStringLiteral(" / ") + FormatPlayTime(MediaPlayer->duration()));
    const qint64 duration = MediaPlayer->duration();
    imgWaveform->SetPlayPosition(duration > 0 ? static_cast<double>(position) / static_cast<double>(duration) : 0.0);
}

void TMsgForm::MediaPlayerNotify()
{
    // The state is read now, not when the end was reported: a Stop pressed since then is not repeated.
    // An empty file would end again at once, over and over.
    if (MediaPlayer->mediaStatus() == QMediaPlayer::EndOfMedia && chkRepeat->isChecked() && MediaPlayer->duration() > 0)
        PlayRewound(*MediaPlayer);
}

void TMsgForm::SetVolume(int percent)
{
    const quint32 channel = static_cast<quint32>(percent) * 0xFFFFu / 100u;
    FCurrentVolume = channel << 16 | channel;  // right channel in the high half, left in the low
    m_audioOutput->setVolume(static_cast<float>(percent) / 100.0f);
    labVolumePrompt->setText(QStringLiteral("Volume: %1%").arg(percent));
}

}  // namespace kestrune
