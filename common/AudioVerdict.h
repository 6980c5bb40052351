// A verdict on a repaired file before anyone listens: does it sound like audio, like noise, or like nothing.
#pragma once

#include <optional>
#include <string>

namespace kestrune {

struct AudioVerdict {
    bool soundsLikeAudio = false;
    bool almostSilent = false;  // 99 % of the samples or more below -80 dBFS
    double roughness = 0;       // mean step against spread: audio under 0.8, white noise 1.3 to 1.4; 0 when silent
};

// Reads at most 16 windows of 64 KiB spread over the audio of a file the engine wrote (a few
// milliseconds). Nothing for a file it cannot judge: another header, a codec's audio, no audio.
std::optional<AudioVerdict> JudgeWavFile(const std::string& path);

}  // namespace kestrune
