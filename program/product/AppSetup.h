// What every process that shows the product's window sets up: the media backend and the skin.
#pragma once

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>

namespace kestrune {

// The GStreamer backend cannot play WAV here; FFmpeg can. The user's own choice stays.
// Must run before the application object exists.
inline void ChooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// Loads the media backend (its plugin and the codec libraries behind it) and connects to the sound server for the list of
// audio outputs. Otherwise the first result dialog does both, and on a busy machine it waits for them. Call once the window
// is up.
inline void PreloadMediaBackend()
{
    const QMediaPlayer loadsTheBackend;
    QMediaDevices::audioOutputs();
}

// The program's look, from the skin resource (skin/skin.qrc) compiled into the executable.
inline void ApplySkin(QApplication& app)
{
    QFile skin(QStringLiteral(":/skin/kestrune.qss"));
    if (skin.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(skin.readAll()));
}

}  // namespace kestrune
