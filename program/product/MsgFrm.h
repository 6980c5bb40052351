// The result dialog of a successful repair: the message, and a player for the repaired audio.
#pragma once

#include <stdexcept>

#include "dialogs/MendoMgfm.h"

class QAudioOutput;
class QCheckBox;
class QMediaPlayer;
class QSlider;
class QTimer;

namespace kestrune {

class TWaveformView;

// Raised by the constructor when the player cannot open the file; what() is the catalogue's text in UTF-8, naming the file
// and giving the media system's reason.
class MediaOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMsgForm : public mendo::TMendoMsgForm {
    Q_OBJECT
public:
    // Plays tempFileName (the engine's output); srcFileName is accepted and not used.
    TMsgForm(QWidget* owner, const mendo::SkinData* formSkinData, const mendo::SkinData* ctrlSkinData, const QString& message,
             const QString& srcFileName, const QString& tempFileName);
    ~TMsgForm() override;

    // The message for a repaired source: the catalogue's success text with the file's name escaped for the rich-text label.
    static QString SuccessMessage(const QString& srcFileName);

    // "00:01:02"; hours take more digits past 99.
    static QString FormatPlayTime(qint64 ms);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnPlayClick();
    void btnStopClick();
    void trkProgressChange(int position);
    void trkVolumeChange(int percent);
    void tmrUpdateControlsTimer();
    void MediaPlayerNotify();
    void SetVolume(int percent);

    QMediaPlayer* MediaPlayer;
    QAudioOutput* m_audioOutput;
    QPushButton* btnPlay;
    QPushButton* btnStop;
    QCheckBox* chkRepeat;
    QLabel* lblTime;
    TWaveformView* imgWaveform;  // the repaired audio at a glance, above the player
    QSlider* trkProgress;
    QLabel* labNoAudioOutput;
    QLabel* labVolumePrompt;
    QSlider* trkVolume;
    QLabel* labUseSampleFilePrompt;
    QPushButton* btnGoToOptions;
    QTimer* tmrUpdateControls;
    quint32 FCurrentVolume = 0;
};

}  // namespace kestrune
