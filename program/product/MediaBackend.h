// The choice of Qt's media backend, made before the application object exists.
#pragma once

#include <QtGlobal>

namespace kestrune {

// The GStreamer backend cannot play WAV here; FFmpeg can. The user's own choice stays.
inline void ChooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

}  // namespace kestrune
